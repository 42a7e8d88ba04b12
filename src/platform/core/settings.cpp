#include "platform/core/settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/atomic_file.h"
#include "platform/core/json_read.h"
#include "platform/log/log.h"

namespace sky {

using nlohmann::json;

const json& Settings::defaults() {
    // The turn keys let go fast ("gravity" 12): the craft's yaw is damped hard, and a key
    // axis that eased out over a third of a second would keep turning it after release.
    static const json d = json::parse(R"({
  "window": {"vsync": true, "pauseOnFocusLoss": true, "fullscreen": false,
             "width": 1280, "height": 720},
  "audio": {"master": 1.0, "music": 1.0, "effects": 1.0, "device": ""},
  "ui": {"scale": 1.0, "touchOverlay": "auto"},
  "accessibility": {"reducedShake": false, "reducedFlashing": false, "beamMode": "toggle",
                    "slowMode": "hold", "largeHudText": false, "highContrast": false},
  "app": {"packageName": "com.skylift.rescue"},
  "links": {"privacyPolicy": "https://skylift.example/privacy",
            "developerPage": "https://play.google.com/store/apps/developer?id=Skylift"},
  "device": {"launchLinks": true, "rumble": true},
  "ads": {"enabled": true},
  "input": {
    "gamepadDeadzone": 0.2,
    "bindings": {
      "Horizontal": {"negative": ["A", "Left"], "positive": ["D", "Right"], "gamepadAxis": "leftx"},
      "Vertical": {"negative": ["S", "Down"], "positive": ["W", "Up"], "gamepadAxis": "lefty",
                   "invert": true},
      "TurnForce": {"negative": ["E"], "positive": ["Q"], "gamepadAxis": "rightx", "invert": true,
                    "gravity": 12},
      "Shift": {"positive": ["Left Shift", "Space"], "negative": ["Left Ctrl", "C"],
                "gamepadAxis": "righttrigger", "gamepadAxisNegative": "lefttrigger"},
      "Energy": {"positive": ["R"], "negative": ["F"],
                 "gamepadPositive": ["rightshoulder"], "gamepadNegative": ["leftshoulder"]},
      "Slow": {"positive": ["X"], "gamepadPositive": ["y"]},
      "Beam": {"positive": ["B"], "gamepadPositive": ["leftstick"]},
      "Mouse ScrollWheel": {"mouse": "wheel"},
      "Mouse X": {"mouse": "x", "scale": 0.1},
      "Mouse Y": {"mouse": "y", "scale": 0.1},
      "Fire1": {"positive": ["Return"], "mouseButtons": [0], "gamepadPositive": ["a"]},
      "Fire2": {"positive": ["Left Alt"], "mouseButtons": [1], "gamepadPositive": ["x"]},
      "Submit": {"positive": ["Return", "Keypad Enter"], "gamepadPositive": ["a"]},
      "Cancel": {"positive": ["Escape"], "gamepadPositive": ["b"]},
      "Back": {"positive": ["Escape", "AC Back"], "gamepadPositive": ["back", "b"]},
      "UiUp": {"positive": ["Up"], "gamepadPositive": ["dpup"]},
      "UiDown": {"positive": ["Down"], "gamepadPositive": ["dpdown"]},
      "UiLeft": {"positive": ["Left"], "gamepadPositive": ["dpleft"]},
      "UiRight": {"positive": ["Right"], "gamepadPositive": ["dpright"]}
    }
  }
})");
    return d;
}

namespace {
// Fills what `into` lacks from `from`. Binding entries stay whole: a player who rebinds
// "Horizontal" to other keys must not get the default keys mixed back in.
void fillDefaults(json& into, const json& from, bool leafChildren) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (!into.contains(it.key())) {
            into[it.key()] = it.value();
        } else if (!leafChildren && it.value().is_object() && into[it.key()].is_object()) {
            fillDefaults(into[it.key()], it.value(), it.key() == "bindings");
        }
    }
}
// What a player may write for the values the game checks: out-of-range numbers or
// unknown words are logged and replaced by the default (in memory; the file stays).
struct Check {
    const char* pointer;
    double min, max;                      // numbers
    std::initializer_list<const char*> words;  // texts; empty = a number or a flag
    bool flag;
};
const Check kChecks[] = {
    {"/audio/master", 0, 1, {}, false},
    {"/audio/music", 0, 1, {}, false},
    {"/audio/effects", 0, 1, {}, false},
    {"/ui/scale", 0.5, 3, {}, false},
    {"/ui/touchOverlay", 0, 0, {"auto", "on", "off"}, false},
    {"/window/width", 320, 16384, {}, false},
    {"/window/height", 200, 16384, {}, false},
    {"/window/vsync", 0, 0, {}, true},
    {"/window/fullscreen", 0, 0, {}, true},
    {"/input/gamepadDeadzone", 0, 0.9, {}, false},
    {"/device/rumble", 0, 0, {}, true},
    {"/accessibility/reducedShake", 0, 0, {}, true},
    {"/accessibility/reducedFlashing", 0, 0, {}, true},
    {"/accessibility/largeHudText", 0, 0, {}, true},
    {"/accessibility/highContrast", 0, 0, {}, true},
    {"/accessibility/beamMode", 0, 0, {"toggle", "hold"}, false},
    {"/accessibility/slowMode", 0, 0, {"toggle", "hold"}, false},
};

std::string range(const Check& c) {
    if (c.flag) return "true or false";
    if (c.words.size()) {
        std::string out;
        for (const char* w : c.words) out += (out.empty() ? "\"" : ", \"") + std::string(w) + "\"";
        return "one of " + out;
    }
    json lo = c.min, hi = c.max;
    return "a number from " + lo.dump() + " to " + hi.dump();
}

bool valid(const Check& c, const json& v) {
    if (c.flag) return v.is_boolean();
    if (c.words.size()) {
        if (!v.is_string()) return false;
        for (const char* w : c.words)
            if (v.get<std::string>() == w) return true;
        return false;
    }
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return d >= c.min && d <= c.max;
}
}  // namespace

void Settings::checkValues() {
    for (const Check& c : kChecks) {
        json::json_pointer p(c.pointer);
        if (!data_.contains(p) || valid(c, data_.at(p))) continue;
        const json& fallback = defaults().at(p);
        log_.error("settings: " + std::string(c.pointer) + " is " + data_.at(p).dump() + " in " + path_ +
                   ", not " + range(c) + "; using " + fallback.dump());
        data_[p] = fallback;
    }
}

const json* Settings::find(std::string_view section, std::string_view key) const {
    auto s = data_.find(section);
    if (s == data_.end() || !s->is_object()) return nullptr;
    auto k = s->find(key);
    return k == s->end() ? nullptr : &*k;
}

bool Settings::flag(std::string_view section, std::string_view key, bool fallback) const {
    const json* v = find(section, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

float Settings::number(std::string_view section, std::string_view key, float fallback) const {
    const json* v = find(section, key);
    return v && v->is_number() ? v->get<float>() : fallback;
}

bool Settings::is(std::string_view section, std::string_view key, std::string_view word) const {
    const json* v = find(section, key);
    return v && v->is_string() && v->get_ref<const std::string&>() == word;
}

Settings::Settings(const std::string& dir, Log& log) : log_(log) {
    data_ = defaults();
    if (dir.empty()) return;
    path_ = dir + "/settings.json";
    std::ifstream in(path_);
    if (!in) {
        log_.info("writing default settings to " + path_);
        save();
        return;
    }
    in.close();
    std::string text, why;
    json loaded;
    bool ok = readTextFile(path_, text, why) && parseJson(text, loaded, why);
    if (ok && !loaded.is_object()) {
        ok = false;
        why = "not a JSON object";
    }
    if (ok) {
        fillDefaults(loaded, defaults(), false);
        data_ = std::move(loaded);
        checkValues();
        return;
    }
    // Each damaged file is kept under a name of its own: a second one must not replace the first.
    std::string aside = freeAsideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        // Never overwrite a file we could not keep aside: the player may want it back.
        log_.error("settings file " + path_ + " is damaged (" + why + ") and could not be moved aside (" +
                   ec.message() + "); using defaults");
        path_.clear();
    } else {
        log_.error("settings file " + path_ + " is damaged (" + why + "); moved to " + aside + " and using defaults");
        save();
    }
    data_ = defaults();
}

json Settings::value(const std::string& pointer) const {
    try {
        auto p = json::json_pointer(pointer);
        if (data_.contains(p)) return data_.at(p);
    } catch (...) {
    }
    return nullptr;
}

void Settings::set(const std::string& pointer, json value) {
    data_[json::json_pointer(pointer)] = std::move(value);
}

bool Settings::save() {
    if (path_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::string why;
    if (writeFileAtomically(path_, data_.dump(2) + "\n", why)) {
        saveFailed_ = false;
        return true;
    }
    // Said once: a read-only folder would otherwise repeat it at every volume change.
    if (!saveFailed_) log_.error("cannot save the settings to " + path_ + " (" + why + "); they hold for this run");
    saveFailed_ = true;
    return false;
}

}  // namespace sky
