#include "platform/core/settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/log/log.h"

namespace sky {

Settings::Settings(const std::string& dir, Log& log) : log_(log) {
    if (dir.empty()) return;
    path_ = dir + "/settings.json";
    std::ifstream in(path_);
    if (!in) return;
    try {
        data_ = nlohmann::json::parse(in);
        if (!data_.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
        std::string aside = path_ + ".damaged";
        std::error_code ec;
        std::filesystem::rename(path_, aside, ec);
        log_.error("settings file " + path_ + " is damaged (" + e.what() + "); moved to " + aside +
                   " and using defaults");
        data_ = nlohmann::json::object();
    }
}

void Settings::set(const std::string& pointer, nlohmann::json value) {
    data_[nlohmann::json::json_pointer(pointer)] = std::move(value);
}

bool Settings::save() {
    if (path_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) {
            log_.error("cannot write settings to " + tmp);
            return false;
        }
        out << data_.dump(2) << "\n";
        out.flush();
        if (!out) {
            log_.error("cannot write settings to " + tmp);
            return false;
        }
    }
    std::filesystem::rename(tmp, path_, ec);
    if (ec) {
        log_.error("cannot replace " + path_ + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace sky
