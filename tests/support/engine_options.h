#pragma once
// Options for an engine in a test: headless, saves in memory, settings in a temporary
// folder of the test's own, no log on standard error (tests read engine.log()).
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"

namespace testsupport {

inline sky::EngineOptions quietOptions(const std::string& configName = "skylift-cfg") {
    sky::EngineOptions o;
    o.dataDir = ":memory:";
    o.configDir = ::testing::TempDir() + "/" + configName;
    o.logToStderr = false;
    return o;
}

}  // namespace testsupport
