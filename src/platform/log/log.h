// SPDX-License-Identifier: MIT
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel l);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Plain log lines at three levels, to standard error and to a log file beside the saves.
class Log {
  public:
    Log() = default;
    ~Log();
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Starts a fresh log file for this run at `path`. The files of earlier runs move
    // aside as path.1 (the last run), path.2, ... up to kKeptRuns files in all; older
    // ones are deleted, so the folder does not grow from run to run.
    void openFile(const std::string& path);
    static constexpr int kKeptRuns = 5;
    // When the log file was removed while the game ran (its folder deleted, say), goes on
    // in a new file at the same place, so that what follows is not written to a file nobody
    // can find. Called by whoever notices that the folder went.
    void followRemovedFile();
    void setStderr(bool on) { toStderr_ = on; }
    // The lines of this run, oldest first, for tests and the driver's `expect log`. A
    // long run keeps only its latest lines here (at least kKeptLines; the file keeps all).
    const std::vector<LogLine>& lines() const { return lines_; }
    static constexpr size_t kKeptLines = 10000;
    // Lines dropped from the front of lines() so far.
    size_t dropped() const { return dropped_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }
    // Extra sink (the driver prints each line as JSON).
    std::function<void(const LogLine&)> sink;

  private:
    std::vector<LogLine> lines_;
    size_t dropped_ = 0;
    bool toStderr_ = true;
    FILE* file_ = nullptr;
    std::string path_;
};

} // namespace sky
