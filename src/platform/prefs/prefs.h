#pragma once
#include <map>
#include <string>
#include <string_view>

namespace sky {

class Log;

// Integers under case-sensitive text keys, 0 for a missing key. Each write is committed
// at once, so a kill at any moment loses nothing already written.
class Prefs {
public:
    // Opens (or creates) the store in `dir`; an empty dir keeps everything in memory.
    Prefs(const std::string& dir, Log& log);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    std::map<std::string, int> all() const;
    const std::string& path() const { return path_; }

private:
    struct Impl;
    Impl* impl_;
    std::string path_;
};

}  // namespace sky
