// SPDX-License-Identifier: MIT
#include "support/engine_options.h"

#include <filesystem>
#include <fstream>

#include "support/test_dirs.h"

namespace testsupport {

namespace {
// A settings file that makes no choices: every default holds, and the engine has no
// first-run file to write (and log).
void plainSettings(const std::string& dir) {
    if (!std::filesystem::exists(dir + "/settings.json")) std::ofstream(dir + "/settings.json") << "{}\n";
}
} // namespace

sky::EngineOptions quietOptions(const std::string& configName) {
    sky::EngineOptions o;
    o.dataDir = ":memory:";
    o.configDir = testDir(configName);
    plainSettings(o.configDir);
    o.logToStderr = false;
    return o;
}

sky::EngineOptions freshOptions(const std::string& configName, const std::string& settings) {
    sky::EngineOptions o;
    o.dataDir = ":memory:";
    o.configDir = testDir(configName);
    std::filesystem::remove_all(o.configDir);
    std::filesystem::create_directories(o.configDir);
    if (!settings.empty()) std::ofstream(o.configDir + "/settings.json") << settings;
    o.logToStderr = false;
    return o;
}

sky::EngineOptions benchOptions(const std::string& configName) {
    sky::EngineOptions o;
    o.dataDir = ":memory:";
    o.configDir = programDir() + "/" + configName;
    std::filesystem::create_directories(o.configDir);
    plainSettings(o.configDir);
    o.logToStderr = false;
    return o;
}

} // namespace testsupport
