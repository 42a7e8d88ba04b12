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

    void openFile(const std::string& path);
    void setStderr(bool on) { toStderr_ = on; }
    // Every line so far, for tests and the driver's `expect log`.
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }
    // Extra sink (the driver prints each line as JSON).
    std::function<void(const LogLine&)> sink;

private:
    std::vector<LogLine> lines_;
    bool toStderr_ = true;
    FILE* file_ = nullptr;
};

}  // namespace sky
