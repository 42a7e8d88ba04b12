// SPDX-License-Identifier: MIT
#include "platform/log/log.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace sky {

// Keeps log lines in memory and sends each one to standard error, the log file and the sink.
// Everything goes through write(), which skips the file while file_ is null, so logging works
// before openFile() and after a failed open.
const char* logLevelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    namespace fs = std::filesystem;
    std::error_code ec;
    auto aside = [&](int n) { return fs::path(path + "." + std::to_string(n)); };
    // Works from the oldest down, so no rename lands on a file still wanted: with five kept runs,
    // .4 is deleted, .3 becomes .4, and so on until the last log becomes .1.
    fs::remove(aside(kKeptRuns - 1), ec);
    for (int n = kKeptRuns - 2; n >= 1; --n)
        if (fs::exists(aside(n), ec)) fs::rename(aside(n), aside(n + 1), ec);
    if (fs::exists(path, ec)) fs::rename(path, aside(1), ec);
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) warning("log: cannot write " + path + "; this run logs to standard error only");
}

void Log::followRemovedFile() {
    if (!file_ || path_.empty()) return;
    struct stat held {
    }, named{};
    // Compares device and inode, since another file may by now have the same name.
    if (::fstat(fileno(file_), &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return;
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // Appends, so a file already at that path keeps its contents.
    file_ = std::fopen(path_.c_str(), "a");
    if (file_)
        info("log: " + path_ + " was removed while the game ran; the log goes on in a new file");
    else
        warning("log: " + path_ +
                " was removed and cannot be made again; this run logs to standard error only");
}

void Log::write(LogLevel level, std::string_view text) {
    // Trimmed in one go once twice the kept lines have gathered, so a line costs O(1).
    if (lines_.size() >= 2 * kKeptLines) {
        // At 20000 lines the oldest 10000 go.
        const size_t n = lines_.size() - kKeptLines;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(n));
        dropped_ += n;
    }
    lines_.push_back({level, std::string(text)});
    if (toStderr_)
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
        // Flushed per line, so a crash does not lose lines still in the buffer.
        std::fflush(file_);
    }
    if (sink) sink(lines_.back());
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace sky
