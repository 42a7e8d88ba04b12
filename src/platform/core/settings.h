#pragma once
// The player's settings (window, volumes, bindings, UI scale, focus, ads), kept in
// $XDG_CONFIG_HOME/skylift/settings.json and written atomically.
#include <nlohmann/json.hpp>
#include <string>

namespace sky {

class Log;

class Settings {
public:
    Settings(const std::string& dir, Log& log);
    // A value by JSON pointer ("/window/vsync"), or `fallback` when absent or of another type.
    template <class T>
    T get(const std::string& pointer, T fallback) const {
        try {
            auto p = nlohmann::json::json_pointer(pointer);
            if (data_.contains(p)) return data_.at(p).get<T>();
        } catch (...) {
        }
        return fallback;
    }
    void set(const std::string& pointer, nlohmann::json value);
    bool save();  // atomic: write a temporary file, then rename
    const nlohmann::json& data() const { return data_; }
    const std::string& path() const { return path_; }

private:
    Log& log_;
    std::string path_;
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace sky
