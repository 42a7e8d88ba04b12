// SPDX-License-Identifier: MIT
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace sky {

class Log;

// Integers under case-sensitive text keys, 0 for a missing key. Each write is committed
// at once, so a kill at any moment loses nothing that setInt reported saved.
class Prefs {
  public:
    // Opens (or creates) the store in `dir`; an empty dir keeps everything in memory.
    Prefs(const std::string& dir, Log& log);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(std::string_view key, int fallback = 0) const;
    // Stores the value; true once it is on disk. Otherwise (another program holds the
    // store, the folder is read-only or full) the value is kept in memory and retried,
    // and `why` says what stopped it.
    bool setInt(std::string_view key, int value, std::string* why = nullptr);
    // Called every frame with the time passed: now and then tries again to write the
    // values kept in memory. True when nothing is left unsaved.
    bool retry(float elapsed);
    size_t unsavedCount() const;
    // False while the store cannot be written and saves live in memory only.
    bool writable() const;
    bool hasKey(std::string_view key) const;
    std::map<std::string, int> all() const;
    const std::string& path() const { return path_; }

    // While a recorded run is watched, the game reads and writes the saves the run began
    // with, held in memory: the player's own store is neither read nor changed until the
    // watching ends.
    void standIn(std::map<std::string, int> values);
    void endStandIn();
    bool standingIn() const { return standIn_ != nullptr; }

  private:
    std::unique_ptr<std::map<std::string, int, std::less<>>> standIn_;
    struct Impl;
    Impl* impl_;
    std::string path_;
};

} // namespace sky
