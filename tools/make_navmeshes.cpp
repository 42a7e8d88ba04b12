// SPDX-License-Identifier: MIT
// Builds every level's navigation mesh ahead, as the game would at the level's first play,
// into OUT/navmesh/ (the files are those of the player's cache folder, named by a hash of
// the ground and the build settings). The build installs them among the assets, so a
// level's first play reads its mesh instead of building it; ground or settings that no
// longer match are never read (their name differs), and the game builds as before.
// Files of an earlier run that no level made this time are removed.
//
//   make_navmeshes ASSETS_DIR OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/bench_flight.h"
#include "level_play/level_table.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/navigation/navigation.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_navmeshes ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    const std::string assets = argv[1];
    const std::string out = argv[2];
    const fs::path meshes = fs::path(out) / "navmesh";
    std::error_code ec;
    const fs::path config = fs::temp_directory_path() / ("skylift-navmeshes-" + std::to_string(::getpid()));
    fs::create_directories(config, ec);
    // Built afresh each time: what this run does not make again is stale.
    fs::remove_all(meshes, ec);
    int failed = 0;
    std::ostringstream list;
    for (int level = 1; level <= skylift::kLevelCount; ++level) {
        sky::EngineOptions o;
        o.assetsDir = assets;
        o.dataDir = ":memory:";
        o.configDir = config.string();
        o.cacheDir = out;
        o.prebuiltNavMeshes = false;
        o.logToStderr = false;
        sky::Engine e(o);
        // The level started as a play starts it: its mesh is the one the game asks for.
        std::ostream none(nullptr);
        sky::Driver driver(e, none);
        std::istringstream script(skylift::benchFlightScript(level, 0));
        const bool started = driver.run(script) == 0;
        if (!started || !e.navigation().ensureBuilt()) {
            std::fprintf(stderr, "make_navmeshes: level %d: no mesh was built\n", level);
            for (const auto& l : e.log().lines())
                std::fprintf(stderr, "  %s\n", l.text.c_str());
            ++failed;
            continue;
        }
        list << "level " << level << ": " << e.navigation().tileCount() << " tiles\n";
    }
    fs::remove_all(config, ec);
    if (failed) return 1;
    std::ofstream(meshes / "levels.txt") << list.str();
    return 0;
}
