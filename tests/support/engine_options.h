// SPDX-License-Identifier: MIT
#pragma once
// Options for an engine in a test: headless, saves in memory, settings in a fresh folder
// of the running test's own, no log on standard error (tests read engine.log()).
#include <string>

#include "platform/engine.h"

namespace testsupport {

sky::EngineOptions quietOptions(const std::string& configName = "skylift-cfg");
// The same with the settings folder emptied on every call, holding `settings` as its
// settings file when given (none otherwise: the engine starts as on a first run).
sky::EngineOptions freshOptions(const std::string& configName, const std::string& settings = {});

// The same for a benchmark: its settings in a folder of this run's own (removed at exit),
// by name, never the user's.
sky::EngineOptions benchOptions(const std::string& configName = "skylift-bench-cfg");

} // namespace testsupport
