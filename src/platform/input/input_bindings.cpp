// SPDX-License-Identifier: MIT
// Reading "/input/bindings": each entry into the keys, buttons, axes and smoothing of one
// named axis or button; a broken entry is reported and its default used.
#include "platform/input/input_impl.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/core/settings.h"
#include "platform/log/log.h"

namespace sky {

// Turns the settings' bindings into the Binding records that the rest of Impl reads by index. load
// walks the entries and calls parse on each, which reads its lists through names and throws on an
// entry it can't use; load catches that and falls back to the default or drops the entry. Once
// bindings and bindingIds are filled, reportSharedKeys parses the defaults too and logs keys that
// now serve actions the defaults keep apart. The warn flag is shared by all of them: load raises
// it while reading the player's entries and lowers it before the defaults are compared.
std::vector<std::string> Input::Impl::names(const std::string& binding, const Json& e, const char* key) {
    std::vector<std::string> out;
    if (!e.contains(key)) return out;
    const Json& v = e[key];
    if (v.is_string()) {
        if (warn)
            log.warning("input: binding \"" + binding + "\": \"" + key +
                        "\" is a text where a list belongs; read as [\"" + v.get<std::string>() + "\"]");
        return {v.get<std::string>()};
    }
    // Thrown text becomes the reason in brackets in load's error line, so it is worded to follow
    // the binding's name.
    if (!v.is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list of names");
    for (const Json& s : v) {
        if (!s.is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a list of names");
        out.push_back(s.get<std::string>());
    }
    return out;
}

// Throws for a malformed entry, but an unknown field or gamepad name is only logged and the rest
// of the entry kept. Keys go through keyId, so parsing can add to the shared key table even when
// the result is only compared, not stored.
Binding Input::Impl::parse(const std::string& name, const Json& e) {
    if (!e.is_object()) throw std::runtime_error("not an object");
    static constexpr std::string_view kFields[] = {"positive",
                                                   "negative",
                                                   "mouseButtons",
                                                   "gamepadPositive",
                                                   "gamepadNegative",
                                                   "gamepadAxis",
                                                   "gamepadAxisNegative",
                                                   "invert",
                                                   "mouse",
                                                   "scale",
                                                   "sensitivity",
                                                   "gravity",
                                                   "snap"};
    if (warn)
        for (auto it = e.begin(); it != e.end(); ++it)
            if (std::find(std::begin(kFields), std::end(kFields), it.key()) == std::end(kFields))
                log.warning("input: binding \"" + name + "\" has an unknown field \"" + it.key() +
                            "\"; ignored");
    Binding b;
    // Both sides are checked before either is registered, because keyId gives any unseen text a
    // new id and latch; a misspelt key must not get that far.
    for (const char* side : {"positive", "negative"})
        for (auto& k : names(name, e, side))
            if (SDL_GetKeyFromName(k.c_str()) == SDLK_UNKNOWN)
                throw std::runtime_error("\"" + k + "\" is not the name of a key");
    {
        // The names were read (and any text said) above.
        const bool said = warn;
        // names would repeat its text-for-list warning on this second read. It can't throw here,
        // as the same two fields were just read without error, so warn is sure to be restored.
        warn = false;
        for (auto& k : names(name, e, "positive"))
            b.posKeys.push_back(keyId(k));
        for (auto& k : names(name, e, "negative"))
            b.negKeys.push_back(keyId(k));
        warn = said;
    }
    if (e.contains("mouseButtons")) {
        if (!e["mouseButtons"].is_array()) throw std::runtime_error("\"mouseButtons\" is not a list");
        for (const Json& m : e["mouseButtons"]) {
            // The type is tested first, so get runs only on an integer. The range matters because
            // digital and buttonOn index the mouseButtons array with this number unchecked.
            if (!m.is_number_integer() || m.get<int>() < 0 || m.get<int>() >= kMouseButtons)
                throw std::runtime_error("mouse buttons are 0, 1 or 2");
            b.mouseButtons.push_back(m.get<int>());
        }
    }
    auto padButtons = [&](const char* key, std::vector<int>& out) {
        for (auto& s : names(name, e, key)) {
            SDL_GameControllerButton gb = SDL_GameControllerGetButtonFromString(s.c_str());
            if (gb == SDL_CONTROLLER_BUTTON_INVALID)
                log.warning("input: binding \"" + name + "\" names unknown gamepad button \"" + s + "\"");
            else
                out.push_back(gb);
        }
    };
    padButtons("gamepadPositive", b.padPos);
    padButtons("gamepadNegative", b.padNeg);
    // Gives -1 for an absent or unknown axis, which analog takes as no axis; only a value that
    // isn't text throws.
    auto padAxis = [&](const char* key) {
        if (!e.contains(key)) return -1;
        if (!e[key].is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a name");
        std::string s = e[key].get<std::string>();
        SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(s.c_str());
        if (a == SDL_CONTROLLER_AXIS_INVALID) {
            log.warning("input: binding \"" + name + "\" names unknown gamepad axis \"" + s + "\"");
            return -1;
        }
        return static_cast<int>(a);
    };
    b.padAxis = padAxis("gamepadAxis");
    b.padAxisNeg = padAxis("gamepadAxisNegative");
    b.invert = e.value("invert", false);
    // An absent or empty name leaves MouseAxis::None, so mouseValue answers 0.
    std::string mouseName = e.value("mouse", std::string());
    if (mouseName == "x")
        b.mouse = MouseAxis::X;
    else if (mouseName == "y")
        b.mouse = MouseAxis::Y;
    else if (mouseName == "wheel")
        b.mouse = MouseAxis::Wheel;
    else if (!mouseName.empty())
        throw std::runtime_error("\"mouse\" is x, y or wheel");
    b.mouseScale = e.value("scale", 1.f);
    b.sensitivity = e.value("sensitivity", 3.f);
    b.gravity = e.value("gravity", 3.f);
    b.snap = e.value("snap", true);
    // Negated comparisons, so that NaN is refused along with zero and negatives.
    if (!(b.sensitivity > 0) || !(b.gravity > 0))
        throw std::runtime_error("sensitivity and gravity must be above 0");
    return b;
}

namespace {

// The keys and gamepad buttons of each entry (buttons after every key id): the actions
// that share each.
constexpr int kPadIds = 1 << 24;

// Maps each id to the actions using it, in the order of the input. Mouse buttons and axes are not
// counted.
std::map<int, std::vector<std::string>>
sharers(const std::vector<std::pair<std::string, const Binding*>>& all) {
    std::map<int, std::vector<std::string>> out;
    for (const auto& [name, b] : all)
        for (const auto* side : {&b->posKeys, &b->negKeys, &b->padPos, &b->padNeg})
            for (int k : *side) {
                // The offset keeps gamepad buttons apart from key ids, which count up from 0:
                // button 0 is filed under 16777216, key 0 under 0.
                auto& v = out[side == &b->padPos || side == &b->padNeg ? kPadIds + k : k];
                // An action that lists one key twice, or on both sides, counts once and so doesn't
                // appear to share with itself.
                if (std::find(v.begin(), v.end(), name) == v.end()) v.push_back(name);
            }
    return out;
}

} // namespace

void Input::Impl::reportSharedKeys(const Json& defaults) {
    std::vector<Binding> own;
    std::vector<std::pair<std::string, const Binding*>> mine, theirs;
    // theirs holds pointers into own, so own must not reallocate while it grows.
    own.reserve(defaults.size());
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        // Ids come from the same key table as the player's bindings, which makes the two maps
        // comparable. The defaults have to parse: load doesn't catch a throw from here.
        own.push_back(parse(it.key(), it.value()));
        theirs.emplace_back(it.key(), &own.back());
    }
    for (const auto& [name, id] : bindingIds)
        mine.emplace_back(name, &bindings[static_cast<size_t>(id)]);
    // bindingIds is unordered; sorting by name keeps the log's wording the same from run to run.
    std::sort(mine.begin(), mine.end());
    const auto usual = sharers(theirs);
    for (const auto& [key, names] : sharers(mine)) {
        if (names.size() < 2) continue;
        auto d = usual.find(key);
        bool usualShare = d != usual.end();
        // Quiet only if every action now on the key is among its default sharers. With defaults A
        // and B on one key, A and B pass, while A, B and C are reported.
        for (const std::string& n : names)
            usualShare = usualShare && std::find(d->second.begin(), d->second.end(), n) != d->second.end();
        if (usualShare) continue;
        std::string list;
        // Each separator closes the previous quote and opens the next; the last quote is left for
        // the message to close. Three names give "A", "B" and "C.
        for (size_t i = 0; i < names.size(); ++i)
            list += (i == 0 ? "\"" : i + 1 == names.size() ? "\" and \"" : "\", \"") + names[i];
        const std::string what = key >= kPadIds
                                     ? std::string("the gamepad button \"") +
                                           SDL_GameControllerGetStringForButton(
                                               static_cast<SDL_GameControllerButton>(key - kPadIds))
                                     : "the key \"" + keyNames[static_cast<size_t>(key)];
        log.warning("input: " + what + "\" is bound to " + list +
                    "\" at once; each press acts on all of them");
    }
}

void Input::Impl::load(const Settings& settings) {
    // The key table is not cleared, so ids and held keys survive a reload, while each binding's
    // smoothed value starts again from 0.
    bindings.clear();
    bindingIds.clear();
    const Json& defaults = Settings::defaults()["input"]["bindings"];
    Json all = settings.value("/input/bindings");
    if (!all.is_object()) {
        // Missing bindings use the defaults silently; only a value of the wrong type is an error.
        if (!all.is_null())
            log.error("input: \"/input/bindings\" in the settings is not an object; using the defaults");
        all = defaults;
    }
    warn = true;
    for (auto it = all.begin(); it != all.end(); ++it) {
        Binding b;
        try {
            b = parse(it.key(), it.value());
            if (!defaults.contains(it.key()))
                log.warning("input: binding \"" + it.key() +
                            "\" in the settings is not an action of the game; kept, but nothing of the game "
                            "reads it");
        } catch (const std::exception& ex) {
            // With no default to fall back on, the entry is left out, and a later lookup of its
            // name finds no binding.
            if (!defaults.contains(it.key())) {
                log.error("input: binding \"" + it.key() + "\" in the settings is invalid (" + ex.what() +
                          "); ignored");
                continue;
            }
            log.error("input: binding \"" + it.key() + "\" in the settings is invalid (" + ex.what() +
                      "); using the default");
            b = parse(it.key(), defaults[it.key()]);
        }
        // The size before push_back is the index the new binding will get, so these two lines must
        // keep their order.
        bindingIds.emplace(it.key(), static_cast<int>(bindings.size()));
        bindings.push_back(std::move(b));
    }
    warn = false;
    reportSharedKeys(defaults);
    float dz = settings.get<float>("/input/gamepadDeadzone");
    // A dead zone of 1 would make dead divide by zero. With 0.2, a stick at 0.6 reads (0.6 - 0.2)
    // / 0.8 = 0.5.
    deadzone = (dz >= 0 && dz < 1) ? dz : 0.2f;
}

} // namespace sky
