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
    static const json d = json::parse(R"({
  "window": {"vsync": true, "pauseOnFocusLoss": true, "fullscreen": false,
             "width": 1280, "height": 720},
  "audio": {"master": 1.0, "music": 1.0, "effects": 1.0, "device": ""},
  "ui": {"scale": 1.0},
  "app": {"packageName": "com.skylift.rescue"},
  "links": {"privacyPolicy": "https://skylift.example/privacy",
            "developerPage": "https://play.google.com/store/apps/developer?id=Skylift"},
  "device": {"launchLinks": true},
  "ads": {"enabled": true},
  "input": {
    "gamepadDeadzone": 0.2,
    "bindings": {
      "Horizontal": {"negative": ["A", "Left"], "positive": ["D", "Right"], "gamepadAxis": "leftx"},
      "Vertical": {"negative": ["S", "Down"], "positive": ["W", "Up"], "gamepadAxis": "lefty",
                   "invert": true},
      "TurnForce": {"negative": ["E"], "positive": ["Q"], "gamepadAxis": "rightx", "invert": true},
      "Shift": {"positive": ["Left Shift", "Space"], "negative": ["Left Ctrl", "C"],
                "gamepadAxis": "righttrigger", "gamepadAxisNegative": "lefttrigger"},
      "Energy": {"positive": ["R"], "negative": ["F"],
                 "gamepadPositive": ["rightshoulder"], "gamepadNegative": ["leftshoulder"]},
      "Slow": {"positive": ["X"], "gamepadPositive": ["y"]},
      "Mouse ScrollWheel": {"mouse": "wheel"},
      "Mouse X": {"mouse": "x", "scale": 0.1},
      "Mouse Y": {"mouse": "y", "scale": 0.1},
      "Fire1": {"positive": ["Return"], "mouseButtons": [0], "gamepadPositive": ["a"]},
      "Fire2": {"positive": ["Left Alt"], "mouseButtons": [1], "gamepadPositive": ["x"]},
      "Submit": {"positive": ["Return", "Keypad Enter"], "gamepadPositive": ["a"]},
      "Cancel": {"positive": ["Escape"], "gamepadPositive": ["b"]},
      "Back": {"positive": ["Escape", "AC Back"], "gamepadPositive": ["back", "b"]}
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
}  // namespace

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
