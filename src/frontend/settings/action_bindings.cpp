/*
 * Edits a copy of the input bindings: a JSON object of binding names, each holding lists of names
 * for its positive and negative side, for keys and gamepad apart. The action table turns an action
 * number into binding names and a side. Reading goes through first(), which changes nothing;
 * writing goes through list(), which builds whatever is absent. A rebinding takes the name from
 * another action that holds it before putting it at the front of the action's own lists. The
 * engine sees none of this until the caller stores data().
 */
#include "frontend/settings/action_bindings.h"
#include "platform/engine.h"

#include <algorithm>
#include <cctype>

namespace skylift {

using J = nlohmann::json;

// The position in this table is the action's number: the settings screen passes it back and looks
// up "Action0", "Action1" and so on by it, so inserting an action renumbers those after it. Signs
// differ by binding: left is negative for Horizontal but positive for TurnForce.
const std::vector<BindingAction>& bindingActions() {
    // The order of the controls page (tools/gen_settings_screen.py).
    static const std::vector<BindingAction> a = {
        {"Forward", {"Vertical"}, false, "left stick"},
        {"Back", {"Vertical"}, true, "left stick"},
        {"Bank left", {"Horizontal"}, true, "left stick"},
        {"Bank right", {"Horizontal"}, false, "left stick"},
        {"Turn left", {"TurnForce"}, false, "right stick"},
        {"Turn right", {"TurnForce"}, true, "right stick"},
        {"Lift up", {"Shift"}, false, "right trigger"},
        {"Lift down", {"Shift"}, true, "left trigger"},
        {"Engine up", {"Energy"}, false, nullptr},
        {"Engine down", {"Energy"}, true, nullptr},
        {"Slow flight", {"Slow"}, false, nullptr},
        {"Lift beam", {"Beam"}, false, nullptr},
        {"Fire", {"Fire1"}, false, nullptr},
        {"Weapon 2", {"Fire2"}, false, nullptr},
        {"Select", {"Submit"}, false, nullptr},
        {"Pause / back", {"Cancel", "Back"}, false, nullptr},
    };
    return a;
}

namespace {
bool sameName(const std::string& a, const std::string& b) {
    // Sizes are compared first because std::equal reads as many characters of b as a has.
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

// Afterwards the side is an array, whatever it was: "W" becomes ["W"], and a missing side becomes
// []. The reference points into all_, so edits through it land there.
J& ActionBindings::list(const char* binding, bool negative, bool pad) {
    J& entry = all_[binding];
    if (!entry.is_object()) entry = J::object();
    J& l = entry[sideKey(negative, pad)];
    if (l.is_string()) l = J::array({l});
    if (!l.is_array()) l = J::array();
    return l;
}

// Accepts both a lone string and an array, and gives "" for anything else. An action number out of
// range throws, from at().
std::string ActionBindings::first(size_t action, bool pad) const {
    const BindingAction& a = bindingActions().at(action);
    const char* side = sideKey(a.negative, pad);
    auto e = all_.find(a.bindings[0]);
    if (e == all_.end() || !e->is_object() || !e->contains(side)) return {};
    const J& l = (*e)[side];
    if (l.is_string()) return l.get<std::string>();
    if (l.is_array() && !l.empty() && l[0].is_string()) return l[0].get<std::string>();
    return {};
}

std::string ActionBindings::key(size_t action) const {
    return first(action, false);
}
std::string ActionBindings::padButton(size_t action) const {
    return first(action, true);
}

bool ActionBindings::setKey(size_t action, const std::string& name, Swap& moved) {
    return set(action, name, false, moved);
}
bool ActionBindings::setPadButton(size_t action, const std::string& name, Swap& moved) {
    return set(action, name, true, moved);
}

bool ActionBindings::set(size_t action, const std::string& name, bool pad, Swap& moved) {
    const auto& actions = bindingActions();
    const BindingAction& a = actions.at(action);
    moved = {};
    // Read before any edit, since the other action may receive it.
    const std::string old = first(action, pad);
    if (sameName(old, name)) return false;
    // The action that had the name gives it up and takes this one's old key instead.
    for (size_t i = 0; i < actions.size(); ++i) {
        if (i == action) continue;
        const BindingAction& o = actions[i];
        bool had = false;
        for (const char* bname : o.bindings) {
            J& l = list(bname, o.negative, pad);
            for (auto it = l.begin(); it != l.end(); ++it) {
                if (!it->is_string() || !sameName(it->get<std::string>(), name)) continue;
                had = true;
                // With no old name to hand over, the other action just loses this one; an empty
                // string must not enter its list.
                if (old.empty()) {
                    l.erase(it);
                } else {
                    *it = old;
                }
                break;
            }
        }
        if (had) {
            moved.action = static_cast<int>(i);
            // Read back after the edit: if ["S", "Down"] lost "S" with nothing in return, "Down"
            // moved up and is the key to report.
            moved.now = first(i, pad);
            break;
        }
    }
    for (const char* bname : a.bindings) {
        J& l = list(bname, a.negative, pad);
        // An alternate that is now the main key goes, so the list names each key once.
        for (auto it = l.begin(); it != l.end();) {
            if (it != l.begin() && it->is_string() && sameName(it->get<std::string>(), name))
                it = l.erase(it);
            else
                ++it;
        }
        if (l.empty())
            l.push_back(name);
        else
            l[0] = name;
    }
    return true;
}

} // namespace skylift
