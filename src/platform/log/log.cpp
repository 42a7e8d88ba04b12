#include "platform/log/log.h"

#include <cstdio>

namespace sky {

const char* logLevelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
}

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (toStderr_) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
    if (sink) sink(lines_.back());
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace sky
