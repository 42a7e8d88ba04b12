// SPDX-License-Identifier: MIT
#pragma once
// One quiet headless engine per fuzzing process, saves in memory, settings in a folder
// of its own.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine.h"

namespace fuzzsupport {

inline sky::Engine& engine() {
    static sky::Engine* e = [] {
        sky::EngineOptions o;
        o.dataDir = ":memory:";
        o.configDir =
            std::filesystem::temp_directory_path() / ("skylift-fuzz-cfg-" + std::to_string(::getpid()));
        o.logToStderr = false;
        return new sky::Engine(o);
    }();
    return *e;
}

} // namespace fuzzsupport
