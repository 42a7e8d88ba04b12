#include <cmath>

#include "level_play/level_table.h"
#include "level_play/play_fixture.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

struct Row {
    int level;
    sky::Vec3 position;
    float yaw;
    int pickUps;
    float seconds;
};

const Row kTable[] = {
    {1, {580, 14, 166}, -90, 4, 180},        {2, {25, 0, 23}, 78, 4, 240},
    {3, {848.4f, 16.7f, -88.5f}, -11.5f, 4, 360}, {4, {262.6f, 19.8f, 489}, 205, 4, 360},
    {5, {574.4f, 0.6f, -378.7f}, 90, 5, 370},  {6, {854, 8, 503}, -105, 6, 420},
    {7, {231, 18.9f, 512}, 180, 6, 460},      {8, {-57, -8.7f, 155}, 180, 8, 400},
    {9, {-18, -3.9f, -158}, 0, 8, 500},       {10, {1009, 13.3f, 104}, -90, 10, 600},
};

struct LevelSetup : PlayFixture, ::testing::WithParamInterface<Row> {};

float yawOf(const sky::Quat& q) {
    sky::Vec3 f = q * sky::Vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * sky::math::kRad2Deg;
}

}  // namespace

TEST_P(LevelSetup, PlacesTheCraftSetsTheQuotaAndShowsOnlyItsOwnObjects) {
    const Row& r = GetParam();
    load(r.level);
    sky::Transform& heli = obj("Heli")->transform();
    EXPECT_NEAR(glm::distance(heli.position(), r.position), 0, 1e-3f);
    EXPECT_NEAR(sky::math::deltaAngle(yawOf(heli.rotation()), r.yaw), 0, 1e-2f);
    EXPECT_EQ(gm().totalPickUps, r.pickUps);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(active("Level" + std::to_string(i)), i == r.level) << "set " << i;
        EXPECT_EQ(active("UICamera/level_task_screen/Task" + std::to_string(i)), i == r.level) << "task " << i;
    }
    EXPECT_EQ(p().level, r.level);

    p().start_level();
    EXPECT_EQ(hud().count, r.seconds);
    EXPECT_EQ(active("pause_button/Ind"), r.level == 3) << "only level 3 shows the marker";
    EXPECT_TRUE(p().levelStarted);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSetup, ::testing::ValuesIn(kTable),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(LevelTable, HasNoRowOutsideOneToTen) {
    EXPECT_FALSE(levelRow(0));
    EXPECT_FALSE(levelRow(11));
    EXPECT_TRUE(levelRow(1));
    EXPECT_TRUE(levelRow(10));
}

TEST_F(PlayFixture, SetupResetsTheLevelFlagsAndTheOpenPromptButKeepsTheRatePromptCounter) {
    gm().game_over = gm().level_completed = gm().pause = true;
    gm().rings_collected = 7;
    gm().rateUsCount = 2;
    gm().pressed = true;
    engine.time().timeScale = 0;
    engine.audio().setPaused(true);
    load(2);
    EXPECT_FALSE(gm().game_over);
    EXPECT_FALSE(gm().level_completed);
    EXPECT_FALSE(gm().pause);
    EXPECT_EQ(gm().rings_collected, 0);
    EXPECT_EQ(gm().rateUsCount, 2);
    EXPECT_FALSE(gm().pressed) << "no prompt is open in a fresh level";
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(engine.audio().paused());
    EXPECT_EQ(p().int_Counter, 0);
    EXPECT_FALSE(p().pressing);
}

TEST_F(PlayFixture, SetupShowsOneBodySlidesTheTaskScreenInAndHidesTheControls) {
    load(1);
    EXPECT_NE(active("Heli/Body0"), active("Heli/Body1"));
    EXPECT_EQ(active("Heli/Body1"), p().currentBody == 1);
    EXPECT_FALSE(active("HeliUI"));
    EXPECT_FALSE(active("Map"));
    run(0.25f);
    EXPECT_NEAR(localY("UICamera/level_task_screen"), 0, 1e-4f);
    EXPECT_NEAR(localY("pause_button"), 15, 1e-4f);
    EXPECT_NEAR(localY("timer"), 15, 1e-4f);
}

TEST_F(PlayFixture, AFreshInstallPlaysLevelOneWithoutWritingAKey) {
    load(0);
    EXPECT_EQ(p().level, 1);
    EXPECT_EQ(gm().totalPickUps, 4);
    EXPECT_TRUE(active("Level1"));
    p().start_level();
    EXPECT_EQ(hud().count, 180);
    EXPECT_EQ(pref("levelConditions"), 0);
    EXPECT_FALSE(engine.prefs().hasKey("Level"));
}

TEST_F(PlayFixture, ALevelNumberOutsideTheTableIsLoggedAndPlaysLevelOne) {
    load(12);
    EXPECT_EQ(p().level, 1);
    EXPECT_TRUE(logged("levelConditions 12 is not a level"));
    EXPECT_TRUE(active("Level1"));
}

TEST_F(PlayFixture, TheStartSlidesTheTaskScreenOutAndThenShowsTheControls) {
    load(1);
    run(0.3f);
    p().start_level();
    EXPECT_FALSE(active("HeliUI"));
    run(0.3f);
    EXPECT_NEAR(localY("UICamera/level_task_screen"), 15, 1e-4f);
    EXPECT_TRUE(active("HeliUI"));
    EXPECT_TRUE(active("Map"));
    EXPECT_NEAR(localY("timer"), 1.645f, 1e-4f);
    EXPECT_NEAR(localY("pause_button"), 0.85f, 1e-4f);
}

TEST_F(PlayFixture, TheTutorialOverlayShowsOnlyTheFirstTimeEver) {
    load(1);
    p().levelStarted = true;
    p().ShowControlles();
    EXPECT_TRUE(active("UICamera/Tutorial"));
    EXPECT_EQ(pref("Tutorial"), 1);
    p().setTutorialoff();
    EXPECT_FALSE(active("UICamera/Tutorial"));
    for (int i = 0; i < 3; ++i) {
        p().HideControlles();
        p().ShowControlles();
        EXPECT_FALSE(active("UICamera/Tutorial"));
    }
}

TEST_F(PlayFixture, TheStaticSlotIsClearedWithItsOwner) {
    load(1);
    ASSERT_NE(play::playScript, nullptr);
    engine.destroy(*obj("play"));
    engine.frame(kFrame);
    EXPECT_EQ(play::playScript, nullptr);
}

TEST_F(PlayFixture, AMissingMusicKeeperIsNotAnErrorAndAPresentOneIsTurnedDown) {
    auto& bg = engine.createObject("BgSound");
    bg.addBehaviourByClass(*sky::Registry::instance().find("AudioSource"));
    load(1);
    EXPECT_FLOAT_EQ(bg.getBehaviour<sky::AudioSource>()->volume, 0.1f);
}
