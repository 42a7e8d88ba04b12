#pragma once
// The player's settings (window, volumes, bindings, UI scale, focus, ads), kept in
// $XDG_CONFIG_HOME/skylift/settings.json and written atomically.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/json_read.h"

namespace sky {

class Log;

class Settings {
public:
    // Reads DIR/settings.json; values the file lacks come from defaults(), and values the
    // game checks (volumes, UI scale, the accessibility options, ...) that are out of
    // range are logged and replaced by their defaults without rewriting the file. A missing file
    // is written with the defaults so players can find and edit it; a damaged one is kept
    // aside as settings.json.damaged-TIME (a name of its own) and replaced by the defaults. An empty DIR keeps
    // everything in memory.
    Settings(const std::string& dir, Log& log);
    // A value by JSON pointer ("/window/vsync"), or `fallback` when absent or of another type.
    // Numbers must fit T: a float setting of 1e39 or an int of 1e300 is as absent.
    template <class T>
    T get(const std::string& pointer, T fallback) const {
        try {
            auto p = nlohmann::json::json_pointer(pointer);
            if (!data_.contains(p)) return fallback;
            const nlohmann::json& v = data_.at(p);
            if constexpr (std::is_same_v<T, bool>) {
                return v.is_boolean() ? v.get<bool>() : fallback;
            } else if constexpr (std::is_same_v<T, int>) {
                int out;
                return jsonInt(v, out) ? out : fallback;
            } else if constexpr (std::is_same_v<T, float>) {
                float out;
                return jsonFloat(v, out) ? out : fallback;
            } else if constexpr (std::is_same_v<T, double>) {
                double out;
                return jsonNumber(v, out, -1e300, 1e300) ? out : fallback;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v.is_string() ? v.get<std::string>() : fallback;
            } else {
                return v.get<T>();
            }
        } catch (...) {
        }
        return fallback;
    }
    // The raw value at a pointer, or null when absent.
    nlohmann::json value(const std::string& pointer) const;
    void set(const std::string& pointer, nlohmann::json value);
    bool save();  // atomic and flushed to the disk; false (said once) when it cannot be written
    const nlohmann::json& data() const { return data_; }
    const std::string& path() const { return path_; }

    // Every setting with its default. "/input/bindings" holds one entry per engine axis
    // or button name; a player's entry for a name replaces the default entry whole.
    static const nlohmann::json& defaults();

    // Allocation-free reads of "/section/key", for code that asks every frame.
    bool flag(std::string_view section, std::string_view key, bool fallback) const;
    float number(std::string_view section, std::string_view key, float fallback) const;
    bool is(std::string_view section, std::string_view key, std::string_view word) const;

private:
    void checkValues();
    const nlohmann::json* find(std::string_view section, std::string_view key) const;
    Log& log_;
    std::string path_;
    bool saveFailed_ = false;
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace sky
