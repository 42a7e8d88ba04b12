// SPDX-License-Identifier: MIT
// The navigation meshes the build makes for the levels are the ones a first play asks
// for: each level, started as a play starts it with an empty cache, reads its mesh
// instead of building it, and that mesh routes as the one built on the spot.
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include <sstream>

#include "app/bench_flight.h"
#include "level_play/level_table.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene_object.h"

using namespace sky;

namespace {

bool startLevel(Engine& e, int level) {
    std::ostream none(nullptr);
    Driver driver(e, none);
    std::istringstream script(skylift::benchFlightScript(level, 0));
    return driver.run(script) == 0;
}

} // namespace

TEST(LevelNavMeshes, EveryLevelsFirstPlayReadsTheMeshMadeWithTheGame) {
    for (int level = 1; level <= skylift::kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Engine e{testsupport::quietOptions()};
        ASSERT_EQ(e.options().cacheDir, ":memory:") << "no cache folder to find it in";
        ASSERT_TRUE(startLevel(e, level));
        ASSERT_TRUE(e.navigation().ensureBuilt());
        EXPECT_TRUE(e.navigation().lastBuildPrebuilt());
        EXPECT_GT(e.navigation().tileCount(), 0);
    }
}

TEST(LevelNavMeshes, TheMeshMadeWithTheGameRoutesAsOneBuiltOnTheSpot) {
    auto route = [](bool prebuilt, int& tiles) {
        EngineOptions o = testsupport::quietOptions();
        o.prebuiltNavMeshes = prebuilt;
        Engine e{o};
        std::vector<Vec3> corners;
        EXPECT_TRUE(startLevel(e, 5));
        EXPECT_TRUE(e.navigation().ensureBuilt());
        EXPECT_EQ(e.navigation().lastBuildPrebuilt(), prebuilt);
        tiles = e.navigation().tileCount();
        // From the first walker to every other, across the level.
        const std::vector<NavMeshAgent*> agents = e.findBehaviours<NavMeshAgent>();
        EXPECT_GE(agents.size(), 2u);
        for (size_t i = 1; i < agents.size(); ++i) {
            std::vector<Vec3> leg;
            e.navigation().calculatePath(agents[0]->transform().position(), agents[i]->transform().position(),
                                         leg);
            corners.insert(corners.end(), leg.begin(), leg.end());
        }
        return corners;
    };
    int readTiles = 0, builtTiles = 0;
    const std::vector<Vec3> read = route(true, readTiles);
    const std::vector<Vec3> built = route(false, builtTiles);
    EXPECT_EQ(readTiles, builtTiles);
    ASSERT_EQ(read.size(), built.size());
    EXPECT_GT(read.size(), 4u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], built[i]) << "corner " << i;
}
