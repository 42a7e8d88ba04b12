// SPDX-License-Identifier: MIT
#pragma once
// Options for an engine in a test: headless, saves in memory, settings in a fresh folder
// of the running test's own, no log on standard error (tests read engine.log()).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine.h"
#include "support/test_dirs.h"

namespace testsupport {

inline sky::EngineOptions quietOptions(const std::string& configName = "skylift-cfg") {
    sky::EngineOptions o;
    o.dataDir = ":memory:";
    o.configDir = testDir(configName);
    // A settings file that makes no choices: every default holds, and the engine has no
    // first-run file to write (and log).
    if (!std::filesystem::exists(o.configDir + "/settings.json"))
        std::ofstream(o.configDir + "/settings.json") << "{}\n";
    o.logToStderr = false;
    return o;
}

} // namespace testsupport
