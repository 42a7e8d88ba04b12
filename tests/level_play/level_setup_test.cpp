// SPDX-License-Identifier: MIT
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "level_play/level_table.h"
#include "level_play/play_fixture.h"
#include "platform/engine.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

// The one description of the levels, which the world generator, the level selection and
// the game's level table (through tools/gen_level_table.py) all come from.
const nlohmann::json& levelsFile() {
    // Read and parsed once, on the first call, then shared by the tests. With exceptions off, a
    // missing or malformed file gives a discarded value that is no object, which callers must
    // check for before they index it.
    static const nlohmann::json doc = [] {
        const std::string path = std::string(SKYLIFT_SOURCE_ASSETS) + "/../tools/levels.json";
        std::ifstream in(path);
        if (!in) ADD_FAILURE() << "cannot read " << path;
        return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    }();
    return doc;
}

// Levels count from 1, so level 3 reads element 2. A file without that level gives an empty object
// instead. Both results are references to statics, so they stay valid after the call.
const nlohmann::json& described(int level) {
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& doc = levelsFile();
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array() ||
        doc["levels"].size() < static_cast<size_t>(level))
        return none;
    return doc["levels"][static_cast<size_t>(level - 1)];
}

// Reads x, y and z in that order; at() throws if the key or a number is absent.
sky::Vec3 startOf(const nlohmann::json& lv) {
    const auto& s = lv.at("start");
    return {s.at(0).get<float>(), s.at(1).get<float>(), s.at(2).get<float>()};
}

struct LevelSetup : PlayFixture, ::testing::WithParamInterface<int> {};

// Turns the forward axis +Z by the rotation and measures it in the ground plane: +Z gives 0
// degrees and +X gives 90. The result lies between -180 and 180.
float yawOf(const sky::Quat& q) {
    sky::Vec3 f = q * sky::Vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * sky::math::kRad2Deg;
}

} // namespace

TEST(LevelTable, HasARowForEachLevelOfTheLevelsFileAndAgreesWithIt) {
    const nlohmann::json& doc = levelsFile();
    // Asserted before any lookup, since the at() calls below would throw on a document without
    // these levels.
    ASSERT_TRUE(doc.is_object() && doc.contains("levels") && doc["levels"].is_array()) << "tools/levels.json";
    ASSERT_EQ(doc["levels"].size(), static_cast<size_t>(kLevelCount));
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const nlohmann::json& lv = described(level);
        // The array position is what picks a level, so each entry's own number must match it.
        ASSERT_EQ(lv.at("number").get<int>(), level);
        const auto row = levelRow(level);
        ASSERT_TRUE(row);
        // The table's literals are the file's numbers as floats: they agree exactly.
        EXPECT_EQ(row->position, startOf(lv));
        EXPECT_EQ(row->yaw, lv.at("heading").get<float>());
        EXPECT_EQ(row->pickUps, lv.at("quota").get<int>());
        EXPECT_EQ(row->seconds, lv.at("countdown").get<float>());
    }
}

TEST_P(LevelSetup, PlacesTheCraftSetsTheQuotaAndShowsOnlyItsOwnObjects) {
    const int level = GetParam();
    const nlohmann::json& lv = described(level);
    ASSERT_FALSE(lv.empty()) << "tools/levels.json has no level " << level;
    load(level);
    sky::Transform& heli = obj("Heli")->transform();
    EXPECT_NEAR(glm::distance(heli.position(), startOf(lv)), 0, 1e-3f);
    // Compared as an angle difference because yawOf stays within 180 degrees either way: a heading
    // of 270 and a yaw of -90 are the same direction.
    EXPECT_NEAR(sky::math::deltaAngle(yawOf(heli.rotation()), lv.at("heading").get<float>()), 0, 1e-2f);
    EXPECT_EQ(gm().totalPickUps, lv.at("quota").get<int>());
    // Goes through all ten sets, so a set left visible from another level fails as surely as a
    // missing one.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(active("Level" + std::to_string(i)), i == level) << "set " << i;
        EXPECT_EQ(active("UICamera/level_task_screen/Task" + std::to_string(i)), i == level) << "task " << i;
    }
    EXPECT_EQ(p().level, level);

    p().start_level();
    // Read before any frame runs, so the clock still holds the full countdown and can be compared
    // exactly.
    EXPECT_EQ(hud().count, lv.at("countdown").get<float>());
    EXPECT_EQ(active("pause_button/Ind"), level == 3) << "only level 3 shows the marker";
    EXPECT_TRUE(p().levelStarted);
}

// Range leaves out its end, hence the + 1 to include the last level.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSetup, ::testing::Range(1, kLevelCount + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(LevelTable, HasNoRowOutsideOneToTen) {
    EXPECT_FALSE(levelRow(0));
    EXPECT_FALSE(levelRow(11));
    EXPECT_TRUE(levelRow(1));
    EXPECT_TRUE(levelRow(10));
}

TEST_F(PlayFixture, SetupResetsTheLevelFlagsAndTheOpenPromptButKeepsTheRatePromptCounter) {
    // Everything is first set away from its fresh value, so each check below proves a reset. The
    // rate counter is the exception: it must come through the load as 2.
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
    // Exactly one of the two bodies may show. The test doesn't fix which, only that it agrees with
    // currentBody.
    EXPECT_NE(active("Heli/Body0"), active("Heli/Body1"));
    EXPECT_EQ(active("Heli/Body1"), p().currentBody == 1);
    EXPECT_FALSE(active("HeliUI"));
    EXPECT_FALSE(active("Map"));
    run(0.25f);
    EXPECT_NEAR(localY("UICamera/level_task_screen"), 0, 1e-4f);
    // 15 is where the timer and pause button wait out of the way until the level starts.
    EXPECT_NEAR(localY("pause_button"), 15, 1e-4f);
    EXPECT_NEAR(localY("timer"), 15, 1e-4f);
}

TEST_F(PlayFixture, AFreshInstallPlaysLevelOneWithoutWritingAKey) {
    // Leaves levelConditions reading 0, as in a new install. The play behaviour then uses level 1,
    // with its quota of 4 and 180 seconds, without saving that choice.
    load(0);
    EXPECT_EQ(p().level, 1);
    EXPECT_EQ(gm().totalPickUps, 4);
    EXPECT_TRUE(active("Level1"));
    p().start_level();
    EXPECT_EQ(hud().count, 180);
    EXPECT_EQ(pref("levelConditions"), 0);
    // Asks for the key itself, because reading its value could not tell an absent key from a saved
    // 0.
    EXPECT_FALSE(engine.prefs().hasKey("Level"));
}

TEST_F(PlayFixture, ALevelNumberOutsideTheTableIsLoggedAndPlaysLevelOne) {
    // Two past the last row. Level 1 is played here as well, but the bad number is logged.
    load(12);
    EXPECT_EQ(p().level, 1);
    EXPECT_TRUE(logged("levelConditions 12 is not a level"));
    EXPECT_TRUE(active("Level1"));
}

TEST_F(PlayFixture, TheStartSlidesTheTaskScreenOutAndThenShowsTheControls) {
    load(1);
    run(0.3f);
    p().start_level();
    // Still hidden straight after the call: the controls wait for the task screen to slide from 0
    // out to 15.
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
    // Set by hand so that the controls can be shown without going through start_level.
    p().levelStarted = true;
    p().ShowControlles();
    EXPECT_TRUE(active("UICamera/Tutorial"));
    EXPECT_EQ(pref("Tutorial"), 1);
    p().setTutorialoff();
    EXPECT_FALSE(active("UICamera/Tutorial"));
    // The saved Tutorial value of 1 has to keep the overlay away each time the controls come back.
    for (int i = 0; i < 3; ++i) {
        p().HideControlles();
        p().ShowControlles();
        EXPECT_FALSE(active("UICamera/Tutorial"));
    }
}

TEST_F(PlayFixture, TheSessionForgetsItsPlayBehaviourWhenItGoes) {
    load(1);
    ASSERT_NE(gm().playScript, nullptr);
    EXPECT_EQ(gm().level(), 1);
    engine.destroy(*obj("play"));
    // Lets the destruction finish before the session is read; with no play behaviour its level
    // reads 0.
    engine.frame(kFrame);
    EXPECT_EQ(gm().playScript, nullptr);
    EXPECT_EQ(gm().level(), 0);
}

// Two engines in one process (a test beside a watched run) keep two sessions: a level
// lost or a rate count in one is nothing to the other, and the driver's "GameManager"
// state is the session of its own engine.
TEST_F(PlayFixture, EachEngineHasASessionOfItsOwn) {
    load(1);
    sky::Engine other{quietOptions()};
    GameManager& there = GameManager::of(other.world());
    ASSERT_NE(&there, &gm());
    gm().game_over = true;
    gm().rateUsCount = 2;
    EXPECT_FALSE(there.game_over);
    EXPECT_EQ(there.rateUsCount, 0);
    EXPECT_EQ(there.playScript, nullptr);
    const sky::NamedStates::State* st = other.namedStates().find("GameManager");
    ASSERT_NE(st, nullptr);
    // Writes through the other engine's named state. Using 1 there against 2 here shows which
    // session the write reached.
    ASSERT_TRUE(st->set("rateUsCount", 1));
    EXPECT_EQ(there.rateUsCount, 1);
    EXPECT_EQ(gm().rateUsCount, 2);
    EXPECT_EQ(engine.namedStates().find("GameManager")->get()["game_over"], true);
}

TEST_F(PlayFixture, AMissingMusicKeeperIsNotAnErrorAndAPresentOneIsTurnedDown) {
    // Made before load, because the set-up turns the volume down only on a keeper it finds at that
    // moment.
    auto& bg = engine.createObject("BgSound");
    bg.addBehaviourByClass(*sky::Registry::instance().find("AudioSource"));
    load(1);
    EXPECT_FLOAT_EQ(bg.getBehaviour<sky::AudioSource>()->volume, 0.1f);
}
