// SPDX-License-Identifier: MIT
// Feeds arbitrary scripts to the driver: the check of the whole script first, then the
// commands that act at once (set, get, call, expect, tree, hash, pref...) against a small
// scene. Commands that advance time or load scenes are left out so that one input stays quick.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace {
const char* kScene = R"({"objects": [
  {"name": "Sun", "behaviours": [{"class": "Light"}]},
  {"name": "UICamera", "children": [{"name": "screen", "active": false, "behaviours": [{"class": "Camera"}]}]}
]})";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sky::Engine& engine = fuzzsupport::engine();
    std::string script(reinterpret_cast<const char*>(data), size);
    std::istringstream in(script), lines(script);
    std::string kept, line;
    while (std::getline(lines, line))
        if (line.find("run") == std::string::npos && line.find("frames") == std::string::npos &&
            line.find("scene") == std::string::npos && line.find("screenshot") == std::string::npos)
            kept += line + "\n";
    std::string error;
    engine.scenes().buildJson(sky::Json::parse(kScene), "fuzz.json", error);
    std::ostringstream out;
    sky::Driver driver(engine, out);
    std::istringstream quick(kept);
    driver.run(quick);
    engine.clearScene();
    engine.log().clear();
    engine.time().timeScale = 1;
    return 0;
}
