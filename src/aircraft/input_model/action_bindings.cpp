// SPDX-License-Identifier: MIT
#include "aircraft/input_model/action_bindings.h"
#include "platform/engine.h"

#include "platform/ui/translator.h"

#include <algorithm>
#include <cctype>

namespace skylift {

using J = nlohmann::json;

// Maps each rebindable action to one side of its JSON bindings, and reads and edits the controls
// stored there. An action's number is its index in this table, so a number is only valid for the
// table's current order. Reads of keys and buttons go through names(), which changes nothing;
// edits go through set(), which uses list() to create or repair the entries it touches. When
// another action whose context shares a bit holds the wanted control, set() swaps the two.
const std::vector<BindingAction>& bindingActions() {
    // The order of the pages of keys: tools/gen_settings_screen.py reads this table (one
    // action a line) to lay them out, an action that counts in flight alone on the first.
    static const std::vector<BindingAction> a = {
        {"Forward", {"Vertical"}, false, sky::N_("left stick"), kInFlight},
        {"Back", {"Vertical"}, true, sky::N_("left stick"), kInFlight},
        {"Bank left", {"Horizontal"}, true, sky::N_("left stick"), kInFlight},
        {"Bank right", {"Horizontal"}, false, sky::N_("left stick"), kInFlight},
        {"Turn left", {"TurnForce"}, false, sky::N_("right stick"), kInFlight},
        {"Turn right", {"TurnForce"}, true, sky::N_("right stick"), kInFlight},
        {"Lift up", {"Shift"}, false, sky::N_("right trigger"), kInFlight},
        {"Lift down", {"Shift"}, true, sky::N_("left trigger"), kInFlight},
        {"Engine up", {"Energy"}, false, nullptr, kInFlight},
        {"Engine down", {"Energy"}, true, nullptr, kInFlight},
        {"Slow flight", {"Slow"}, false, nullptr, kInFlight},
        {"Lift beam", {"Beam"}, false, nullptr, kInFlight},
        {"Fire", {"Fire1"}, false, nullptr, kInFlight},
        {"Weapon 2", {"Fire2"}, false, nullptr, kInFlight},
        {"Select", {"Submit"}, false, nullptr, kInMenus},
        {"Pause / back", {"Cancel", sky::N_("Back")}, false, nullptr, kEverywhere},
        {"Next weapon", {"Mouse ScrollWheel"}, false, nullptr, kInFlight},
        {"Previous weapon", {"Mouse ScrollWheel"}, true, nullptr, kInFlight},
        {"Touch controls", {"ControlsMode"}, false, nullptr, kInFlight},
        {"Menu up", {"UiUp"}, false, nullptr, kInMenus},
        {"Menu down", {"UiDown"}, false, nullptr, kInMenus},
        {"Menu left", {"UiLeft"}, false, nullptr, kInMenus},
        {"Menu right", {"UiRight"}, false, nullptr, kInMenus},
        {"Full screen", {"FullScreen"}, false, nullptr, kEverywhere},
        {"Screenshot", {"Screenshot"}, false, nullptr, kEverywhere},
    };
    return a;
}

// Matches the whole label, case included, and returns the index that the ActionBindings methods
// take as their action.
int findBindingAction(const std::string& label) {
    const auto& a = bindingActions();
    for (size_t i = 0; i < a.size(); ++i)
        if (label == a[i].label) return static_cast<int>(i);
    return -1;
}

namespace {
// Ignores case, so "w" and "W" are one key. The casts are needed because tolower is undefined for
// negative char values, and the size check keeps std::equal from reading past the end of b.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
const char* sideKey(bool negative, bool pad) {
    if (pad) return negative ? "gamepadNegative" : "gamepadPositive";
    return negative ? "negative" : "positive";
}
} // namespace

// The match is exact, so a letter key stored as "A" passes through unchanged while the pad button
// "a" becomes "A". Names outside the table come back as they are.
std::string shownControl(const std::string& name) {
    static const std::pair<const char*, const char*> kPad[] = {{"a", "A"},
                                                               {"b", "B"},
                                                               {"x", "X"},
                                                               {"y", "Y"},
                                                               {"back", sky::N_("Back")},
                                                               {"start", sky::N_("Start")},
                                                               {"guide", sky::N_("Guide")},
                                                               {"leftshoulder", "LB"},
                                                               {"rightshoulder", "RB"},
                                                               {"leftstick", "L3"},
                                                               {"rightstick", "R3"},
                                                               {"dpup", sky::N_("D-pad up")},
                                                               {"dpdown", sky::N_("D-pad down")},
                                                               {"dpleft", sky::N_("D-pad left")},
                                                               {"dpright", sky::N_("D-pad right")}};
    for (auto& [sdl, nice] : kPad)
        if (name == sdl) return nice;
    return name;
}

// Gives a writable array for one side of a binding, whatever was stored: a missing or non-object
// entry becomes an object, a lone string such as "W" becomes ["W"], and any other non-array
// becomes an empty array. It reshapes the data even when the caller only searches.
J& ActionBindings::list(const char* binding, bool negative, bool pad) {
    J& entry = all_[binding];
    if (!entry.is_object()) entry = J::object();
    J& l = entry[sideKey(negative, pad)];
    if (l.is_string()) l = J::array({l});
    if (!l.is_array()) l = J::array();
    return l;
}

// Leaves the data as it is, unlike list(), but accepts the same lone string or array and skips
// entries that are not strings. An action index past the table throws from at().
std::vector<std::string> ActionBindings::names(size_t action, bool pad) const {
    const BindingAction& a = bindingActions().at(action);
    const char* side = sideKey(a.negative, pad);
    std::vector<std::string> out;
    auto e = all_.find(a.bindings[0]);
    if (e == all_.end() || !e->is_object() || !e->contains(side)) return out;
    const J& l = (*e)[side];
    if (l.is_string()) out.push_back(l.get<std::string>());
    if (l.is_array())
        for (const J& n : l)
            if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

std::vector<std::string> ActionBindings::keys(size_t action) const {
    return names(action, false);
}
std::vector<std::string> ActionBindings::padButtons(size_t action) const {
    return names(action, true);
}

std::vector<std::string> ActionBindings::mouse(size_t action) const {
    const BindingAction& a = bindingActions().at(action);
    std::vector<std::string> out;
    auto e = all_.find(a.bindings[0]);
    if (e == all_.end() || !e->is_object()) return out;
    // Buttons count for the positive side only, as the engine reads them.
    if (!a.negative && e->contains("mouseButtons") && (*e)["mouseButtons"].is_array()) {
        // Indexed by the stored button number, so 1 reads "right click"; numbers outside 0 to 2
        // are left out.
        static const char* kNames[] = {sky::N_("left click"), sky::N_("right click"),
                                       sky::N_("middle click")};
        for (const J& m : (*e)["mouseButtons"])
            if (m.is_number_integer() && m.get<int>() >= 0 && m.get<int>() < 3)
                out.push_back(kNames[m.get<int>()]);
    }
    // One wheel setting serves both sides, so the action's sign picks the direction.
    if (e->value("mouse", std::string()) == "wheel")
        out.push_back(a.negative ? sky::N_("wheel down") : sky::N_("wheel up"));
    return out;
}

std::string ActionBindings::key(size_t action, size_t slot) const {
    auto k = keys(action);
    return slot < k.size() ? k[slot] : std::string();
}
std::string ActionBindings::padButton(size_t action, size_t slot) const {
    auto p = padButtons(action);
    return slot < p.size() ? p[slot] : std::string();
}

bool ActionBindings::setKey(size_t action, const std::string& name, Swap& moved, size_t slot) {
    return set(action, name, false, slot, moved);
}
bool ActionBindings::setPadButton(size_t action, const std::string& name, Swap& moved, size_t slot) {
    return set(action, name, true, slot, moved);
}

// Rejects a name the action already has, takes it from a conflicting action, then writes it to all
// of this action's bindings. With W on Forward and S on Back, giving Forward S in slot 0 puts W on
// Back, and moved reports Back with "W".
bool ActionBindings::set(size_t action, const std::string& name, bool pad, size_t slot, Swap& moved) {
    const auto& actions = bindingActions();
    const BindingAction& a = actions.at(action);
    moved = {};
    const std::vector<std::string> mine = names(action, pad);
    for (const std::string& n : mine)
        if (sameName(n, name)) return false;
    const std::string old = slot < mine.size() ? mine[slot] : std::string();
    // An action that counts at the same time gives the name up and takes this slot's old
    // key instead, so no key ever works two actions at once.
    for (size_t i = 0; i < actions.size(); ++i) {
        const BindingAction& o = actions[i];
        // Contexts are bit masks: flight (1) and menus (2) share no bit, so their actions may use
        // the same key, while everywhere (3) overlaps both.
        if (i == action || !(o.context & a.context)) continue;
        bool had = false;
        size_t at = 0;
        for (const char* bname : o.bindings) {
            J& l = list(bname, o.negative, pad);
            size_t k = 0;
            for (auto it = l.begin(); it != l.end(); ++it, ++k) {
                if (!it->is_string() || !sameName(it->get<std::string>(), name)) continue;
                if (!had) at = k;
                had = true;
                if (old.empty())
                    l.erase(it);
                else
                    *it = old;
                // Erasing invalidates the iterator, so the loop must stop here; one match is
                // handled in each list.
                break;
            }
        }
        if (had) {
            moved.action = static_cast<int>(i);
            // Read again after the edit: erasing slot 0 of two names moves the second one into it,
            // and that is then the name reported.
            auto now = names(i, pad);
            moved.now = at < now.size() ? now[at] : std::string();
            break;
        }
    }
    for (const char* bname : a.bindings) {
        J& l = list(bname, a.negative, pad);
        // A slot past the end appends, so the list gets no gaps: with one key stored, slot 3 fills
        // the second place.
        if (slot < l.size())
            l[slot] = name;
        else
            l.push_back(name);
    }
    return true;
}

} // namespace skylift
