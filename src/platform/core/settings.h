// SPDX-License-Identifier: MIT
#pragma once
// The player's settings (window, volumes, bindings, UI scale, focus, ads), kept in
// $XDG_CONFIG_HOME/skylift/settings.json and written atomically. What each may hold is
// declared once (setting_declaration.h).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/json_read.h"
#include "platform/core/setting_declaration.h"

namespace sky {

class Log;

class Settings {
  public:
    // Reads DIR/settings.json against the declared settings (setting_declaration.h): a
    // value the file lacks is its default, and one out of range or of the wrong type is
    // named in the log and replaced by its default, without rewriting the file. A missing
    // file is written with the defaults so players can find and edit it; a damaged one is
    // kept aside as settings.json.damaged-TIME (a name of its own) and replaced by the
    // defaults. An empty DIR keeps everything in memory.
    // `overrides` ({"/window/width": 800, ...}, from the command line) hold for this run:
    // they are never saved, and a value the game sets replaces its override.
    Settings(const std::string& dir, Log& log, const nlohmann::json& overrides = nlohmann::json::object());
    // A declared setting's value (the reader and set() keep only values its declaration
    // takes), or its default.
    template <class T> T get(const std::string& pointer) const {
        const SettingDeclaration* d = declared(pointer);
        return d ? get<T>(pointer, d->fallback.get<T>()) : T{};
    }
    template <class T> T get(const std::string& pointer, T fallback) const {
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
    // A value its declaration does not take is refused, said in the log; a whole section
    // (or "" for the whole document) is checked as the file is.
    void set(const std::string& pointer, nlohmann::json value);
    bool save(); // atomic and flushed to the disk; false (said once) when it cannot be written
    // Changes whenever set() is called, and is never the same for two Settings: code that
    // keeps a value it read compares it to know whether to read again.
    uint64_t revision() const { return revision_; }
    const nlohmann::json& data() const { return data_; }
    const std::string& path() const { return path_; }

    // What a new settings file holds: every declared setting that is written, with its
    // default. "/input/bindings" holds one entry per engine axis or button name.
    static const nlohmann::json& defaults();

    // Allocation-free reads of a declared "/section/key", for code that asks every frame.
    bool flag(std::string_view section, std::string_view key) const;
    float number(std::string_view section, std::string_view key) const;
    bool is(std::string_view section, std::string_view key, std::string_view word) const;

  private:
    // The declaration of `pointer`; null, said in the log, for one nobody declared.
    const SettingDeclaration* declared(const std::string& pointer) const;
    void load(const std::string& dir);
    void checkValues();
    void applyOverrides(const nlohmann::json& overrides);
    const nlohmann::json* find(std::string_view section, std::string_view key) const;
    const nlohmann::json& usable(std::string_view section, std::string_view key) const;
    Log& log_;
    std::string path_;
    bool saveFailed_ = false;
    uint64_t revision_ = nextRevision();
    static uint64_t nextRevision();
    nlohmann::json data_ = nlohmann::json::object();
    // The file's own values under the command line's overrides (null: the file had none),
    // by pointer; what save() writes in their place.
    nlohmann::json underOverrides_ = nlohmann::json::object();
};

} // namespace sky
