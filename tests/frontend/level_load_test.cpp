// SPDX-License-Identifier: MIT
// Play on level selection: the play scene loads behind the filling bar, a slice a frame,
// and is the same level as a switch at once; a play scene that cannot load sends the
// player back to the menu with the saved progress as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/level_selection/level_controller.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/clipped_sprite.h"
#include "support/engine_options.h"
#include "support/test_dirs.h"

using namespace sky;
using namespace skylift;

namespace {

constexpr float kFrame = 1.f / 60;

EngineOptions quiet(const std::string& assets = "") {
    EngineOptions o = testsupport::quietOptions("skylift-levelload-cfg");
    o.assetsDir = assets;
    return o;
}

// Level selection with level `level` chosen and Play pressed.
LevelController* pressPlay(Engine& e, int level) {
    e.prefs().setInt("Level", 10);
    e.prefs().setInt("Tutorial", 1);
    std::string error;
    EXPECT_TRUE(e.scenes().loadNow("levelselection", error)) << error;
    for (int i = 0; i < 3; ++i)
        e.frame(kFrame);
    auto* lc = e.findBehaviour<LevelController>();
    if (!lc) return nullptr;
    lc->OnButtonClick(level);
    lc->PlayButton();
    return lc;
}

TEST(LevelLoad, TheBarFollowsTheLoadAndTheLevelEqualsASwitchAtOnce) {
    // One engine at a time: the game's static slots (the music keeper, the play script)
    // belong to the engine that runs.
    std::string oneShotHash;
    {
        Engine e{quiet()};
        ASSERT_TRUE(pressPlay(e, 3));
        ASSERT_TRUE(e.scenes().loadScene("playscreen")); // at once, in place of the background load
        e.frame(kFrame);
        ASSERT_EQ(e.scenes().activeScene(), "playscreen");
        oneShotHash = Driver::stateHash(e);
    }
    Engine e{quiet()};
    LevelController* lc = pressPlay(e, 3);
    ASSERT_TRUE(lc);
    ASSERT_TRUE(lc->bar);
    auto* clip = lc->filling ? lc->filling->getBehaviour<ClippedSprite>() : nullptr;
    ASSERT_TRUE(clip);
    float last = 0;
    int frames = 0;
    while (e.scenes().activeScene() == "levelselection" && frames < 120) {
        e.frame(kFrame);
        ++frames;
        if (e.scenes().activeScene() != "levelselection") break;
        EXPECT_GE(lc->bar->progress, last) << "frame " << frames;
        EXPECT_LT(lc->bar->progress, 1.f);
        last = lc->bar->progress;
    }
    EXPECT_EQ(e.scenes().activeScene(), "playscreen");
    EXPECT_GT(last, 0.5f);
    EXPECT_GT(frames, 3) << "the load is split over frames";
    EXPECT_LT(frames, 36) << "no paced wait on top of the work";
    EXPECT_EQ(Driver::stateHash(e), oneShotHash);
}

TEST(LevelLoad, APlaySceneThatCannotLoadGoesBackToTheMenuWithNothingLost) {
    namespace fs = std::filesystem;
    const std::string assets = testsupport::testDir("skylift-levelload-assets");
    fs::copy(SKYLIFT_SOURCE_ASSETS, assets,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The play scene names a class the game does not have, far into the file.
    {
        std::ifstream in(assets + "/scenes/playscreen.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.rfind("\"class\": \"");
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 10, "Missing");
        std::ofstream(assets + "/scenes/playscreen.json") << text;
    }
    Engine e{quiet(assets)};
    ASSERT_TRUE(pressPlay(e, 4));
    for (int i = 0; i < 120 && e.scenes().activeScene() == "levelselection"; ++i)
        e.frame(kFrame);
    EXPECT_EQ(e.scenes().activeScene(), "menu");
    bool said = false;
    for (const LogLine& l : e.log().lines())
        said |= l.level == LogLevel::Error &&
                l.text.find("playscreen.json: /objects/") != std::string::npos &&
                l.text.find("unknown class \"Missing") != std::string::npos;
    EXPECT_TRUE(said) << "the log names the file, the place and the reason";
    EXPECT_EQ(e.prefs().getInt("Level"), 10);
    EXPECT_TRUE(e.find("BgSound")) << "the music keeper lives on";
    // The menu works: level selection opens again.
    for (int i = 0; i < 30; ++i)
        e.frame(kFrame);
    ASSERT_TRUE(e.scenes().loadScene("levelselection"));
    e.frame(kFrame);
    EXPECT_TRUE(e.findBehaviour<LevelController>());
}

} // namespace
