// SPDX-License-Identifier: MIT
// The real play scene tells what each level asks beside the pick-up counter, a hit by a
// red edge round a clear view, the craft's health by its exhaust, and on its end screens
// the time and health left and the best time.
#include "play_fixture.h"

#include "support/drawn_rect.h"

#include "aircraft/controllers/exhaust_controller.h"
#include "level_play/exhaust_smoke.h"
#include "level_play/level_goal_counter.h"
#include "level_play/result_line.h"
#include "platform/effects/particle_system.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/translator.h"

#include <functional>
#include <vector>

namespace skylift::testing {
namespace {

// Plays levels in the real scene and reads what the player would see: texts, icons, colours and
// drawn edges. Play saves the level number, loads the scene and taps the start button; a test then
// changes the session, the clock or the health bar and runs some frames so the displays catch up.
// The health bar's clip width is the health itself, which setBar uses to cause hits and to darken
// the exhaust. The saved best times live in the preferences and outlast both clearScene and
// resetGameManager, so later plays in one test build on earlier ones.
struct LevelTells : PlayFixture {
    void play(int level) {
        engine.input().setScreenSize({1280, 720});
        // Marks the tutorial as seen, so its overlay doesn't come up with the controls.
        engine.prefs().setInt("Tutorial", 1);
        engine.prefs().setInt("levelConditions", level);
        // ASSERT_TRUE works only in a function that returns void, and a failure here leaves play,
        // not the test that called it.
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        run(0.5f); // the task screen slid in
        obj("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
        // Covers the slide of the task screen and the showing of the controls that follows it.
        run(0.6f);
    }
    std::string goal() { return obj("UICamera/TopLeft/Goal/Count")->getBehaviour<sky::TextMesh>()->text; }
    // The width runs from 0 for empty to 1 for full: 0.5 reads as "Health 50%" on the end screens.
    void setBar(float w) { hud::setClip(obj("UICamera/TopLeft/UFOfilling"), 0, 0, w, 1); }
};

struct GoalCase {
    int level;
    const char* first; // nullptr: the panel stays hidden
    const char* icon;
    // Moves the level forward by changing the session or the scene directly, once the level has
    // started. It is not called when the panel is hidden.
    std::function<void(sky::Engine&)> progress;
    const char* then;
};

struct LevelGoal : LevelTells, ::testing::WithParamInterface<GoalCase> {};

TEST_P(LevelGoal, WhatIsLeftShowsBesideTheCounter) {
    const GoalCase& c = GetParam();
    play(c.level);
    // Asserted, because the texts below mean something only if the panel's presence is as
    // expected.
    ASSERT_EQ(active("UICamera/TopLeft/Goal"), c.first != nullptr);
    if (!c.first) return;
    EXPECT_EQ(goal(), c.first);
    EXPECT_EQ(hud::sprite(obj("UICamera/TopLeft/Goal/Icon")), c.icon);
    c.progress(engine);
    run(0.6f); // the turrets are counted twice a second
    EXPECT_EQ(goal(), c.then);
}

// Three of ten rings leave 7, and one of three drops on level 7 leaves 2. Level 9 counts down to
// "0 left" with the panel still up. Level 10 has no counter to set: two of its eight turrets are
// destroyed, which leaves 6.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelGoal,
    ::testing::Values(
        GoalCase{1, nullptr, "", [](sky::Engine&) {}, ""},
        GoalCase{3, "10 left", "ring", [](sky::Engine& e) { GameManager::of(e.world()).rings_collected = 3; },
                 "7 left"},
        GoalCase{7, "3 left", "pad_marker",
                 [](sky::Engine& e) { GameManager::of(e.world()).playScript->int_Counter = 1; }, "2 left"},
        GoalCase{9, "3 left", "pad_marker",
                 [](sky::Engine& e) { GameManager::of(e.world()).playScript->int_Counter = 3; }, "0 left"},
        GoalCase{10, "8 left", "turret",
                 [](sky::Engine& e) {
                     e.destroy(*e.findPath("Level10/Turret1"));
                     e.destroy(*e.findPath("Level10/Turret2"));
                 },
                 "6 left"}),
    [](const auto& i) { return "Level" + std::to_string(i.param.level); });

TEST_F(LevelTells, AHitLightsARedEdgeAndLeavesTheViewClear) {
    play(10);
    // A bar that drops from full to 0.7 is what counts as a hit; the next frame lights the edges.
    setBar(0.7f);
    engine.frame(kFrame);
    ASSERT_TRUE(active("UICamera/HitFlash"));
    EXPECT_EQ(obj("UICamera/HitFlash")->getBehaviour<sky::Sprite>(), nullptr)
        << "nothing over the whole view";
    const sky::UiRect view{0, 0, 1280, 720};
    for (const char* edge : {"Top", "Bottom", "Left", "Right"}) {
        SCOPED_TRACE(edge);
        const std::string path = std::string("UICamera/HitFlash/") + edge;
        EXPECT_GT(hud::color(obj(path)).a, 0.f) << "lit";
        // The drawn rectangle may reach past the window, so it is clipped below before it is
        // measured.
        sky::UiRect r = testsupport::drawnRect(engine, path);
        // Clipped to the window, a strip along its edge a few percent of it thick.
        const float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
        const float x1 = std::min(r.x + r.w, view.w), y1 = std::min(r.y + r.h, view.h);
        // The shorter side is the strip's thickness, whichever way it lies: less than 0.06 of 720,
        // about 43 pixels.
        EXPECT_LT(std::min(x1 - x0, y1 - y0), 0.06f * view.h);
        EXPECT_TRUE(x0 <= 0 || y0 <= 0 || x1 >= view.w || y1 >= view.h) << "on an edge";
    }
    run(1);
    EXPECT_FALSE(active("UICamera/HitFlash")) << "and it fades";
}

TEST_F(LevelTells, TheExhaustDarkensAsTheHealthGoes) {
    play(1);
    auto* exhaust = obj("Helicopter")->getBehaviourInChildren<Aerokit::Controllers::ExhaustController>(true);
    ASSERT_NE(exhaust, nullptr);
    ASSERT_FALSE(exhaust->Exhaust.empty());
    // Reads the colour afresh at each call, since the plume's start colour changes as the bar
    // drops.
    auto brightness = [&] {
        const sky::Color c = exhaust->Exhaust[0]->startColor;
        return c.r + c.g + c.b;
    };
    // Larger than any real brightness, so the first reading, at full health, passes and becomes
    // the one to beat.
    float last = 1e9f;
    for (float bar : {1.f, 0.6f, 0.2f, 0.f}) {
        setBar(bar);
        // Gives the smoke a few frames to follow the new bar before its colour is read.
        run(0.1f);
        EXPECT_LT(brightness(), last) << "darker at " << bar;
        last = brightness();
        for (const auto& plume : exhaust->Exhaust)
            EXPECT_EQ(plume->startColor.vec(), exhaust->Exhaust[0]->startColor.vec()) << "both plumes alike";
    }
    EXPECT_GT(exhaust->Exhaust[0]->startColor.a, 0.5f) << "thick near the end";
}

// The cases also bound the stars: 95 seconds left earns three, 15 earns two, 4 earns one and no
// win earns none. The record is the same number as minutes and seconds, so 95 reads 1:35.
TEST_F(LevelTells, TheTaskScreenNamesTheLevelItsHazardsAndItsRecord) {
    struct Case {
        int level;
        int best; // saved seconds left at the best win; 0: never won
        const char* heading;
        std::vector<const char*> hazards;
        int stars;
        const char* record;
    } cases[] = {
        {5, 0, "LEVEL 5: HARBOUR CITY", {"car", "water"}, 0, "Not won yet"},
        {9, 95, "LEVEL 9: COASTAL CLIFFS", {"barrier", "water"}, 3, "Best time left 1:35"},
        {9, 15, "LEVEL 9: COASTAL CLIFFS", {"barrier", "water"}, 2, "Best time left 0:15"},
        {1, 4, "LEVEL 1: FARM VALLEY", {}, 1, "Best time left 0:04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The cases share one engine, so each one clears the last scene and session before it
        // saves its own best time and level.
        engine.clearScene();
        resetGameManager(engine);
        engine.prefs().setInt("BestTime" + std::to_string(c.level), c.best);
        engine.prefs().setInt("Tutorial", 1);
        engine.prefs().setInt("levelConditions", c.level);
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        run(0.5f);
        const std::string task = "UICamera/level_task_screen/Task" + std::to_string(c.level);
        ASSERT_TRUE(active(task));
        EXPECT_EQ(obj(task + "/Heading")->getBehaviour<sky::TextMesh>()->text, c.heading);
        std::vector<std::string> icons;
        // The row may be absent, as a level without hazards needs none; the list then stays empty
        // and matches the empty list of level 1.
        if (sky::SceneObject* row = obj(task + "/Hazards"))
            for (sky::Transform* part : row->transform().children())
                if (part->sceneObject().getBehaviour<sky::Sprite>())
                    icons.push_back(hud::sprite(&part->sceneObject()));
        // Compared as whole lists, so the order of the icons counts as well as which ones are
        // there.
        EXPECT_EQ(icons, std::vector<std::string>(c.hazards.begin(), c.hazards.end()));
        int lit = 0;
        for (int k = 1; k <= 3; ++k)
            lit += active("UICamera/level_task_screen/Record/Star" + std::to_string(k));
        EXPECT_EQ(lit, c.stars);
        EXPECT_EQ(obj("UICamera/level_task_screen/Record/Line")->getBehaviour<sky::TextMesh>()->text,
                  c.record);
    }
}

// Seconds are cut, not rounded: 83.9 reads 1:23. Health 0.784 reads 78%, and values below zero
// read as 0. A best of 0 means none and is left out, while a new best replaces the old time with
// its own words.
TEST(ResultLineText, TimeHealthAndTheBest) {
    struct Case {
        float timeLeft, health;
        int best;
        bool newBest;
        const char* want;
    } cases[] = {
        {83.9f, 0.784f, 0, false, "Time left 1:23   Health 78%"},
        {83.9f, 0.784f, 100, false, "Time left 1:23   Health 78%   Best 1:40"},
        {125, 1, 100, true, "Time left 2:05   Health 100%   New best time!"},
        {-3, -0.2f, 59, false, "Time left 0:00   Health 0%   Best 0:59"},
    };
    // Declared before the translator, which is built on it and so must not outlive it.
    sky::Log log;
    const sky::Translator english(log);
    for (const Case& c : cases)
        EXPECT_EQ(ResultLine::line(english, c.timeLeft, c.health, c.best, c.newBest), c.want);
}

TEST_F(LevelTells, AWinKeepsTheBestTimeAndTheEndScreensShowIt) {
    play(1);
    // Sets the clock just before the win. The result must show that time, although 3.5 more
    // seconds run before it is read: 100.4 gives 1:40, not 1:36.
    auto win = [&](float timeLeft) {
        hud().count = timeLeft;
        gm().totalPickUps = 0;
        p().CheckForComplete();
        run(3.5f);
    };
    auto result = [&](const char* screen) {
        return obj(std::string("UICamera/") + screen + "/Result")->getBehaviour<sky::TextMesh>()->text;
    };
    // Applies to this play only; the later ones load the scene again and finish with a full bar.
    setBar(0.5f);
    win(100.4f);
    // The first win says once that it is the best so far.
    EXPECT_EQ(result("level_complete_screen"), "Time left 1:40   Health 50%");
    EXPECT_EQ(obj("UICamera/level_complete_screen/BestGain")->getBehaviour<sky::TextMesh>()->text,
              "Your best run of this level so far");
    // Saved in whole seconds, so 100.4 is kept as 100.
    EXPECT_EQ(engine.prefs().getInt("BestTime1"), 100);

    // Played again: a slower win keeps the best, and so does a loss.
    engine.clearScene();
    resetGameManager(engine);
    play(1);
    // 70 is below the saved 100, so the line shows both times and the record stays.
    win(70);
    EXPECT_EQ(result("level_complete_screen"), "Time left 1:10   Health 100%   Best 1:40");
    EXPECT_EQ(engine.prefs().getInt("BestTime1"), 100);
    engine.clearScene();
    resetGameManager(engine);
    play(1);
    // Better than the best of 100 on purpose: a loss must leave the record alone even with more
    // time left.
    hud().count = 150;
    p().GameOver();
    run(0.5f);
    EXPECT_EQ(result("game_over_screen_1"), "Time left 2:30   Health 100%   Best 1:40");
    EXPECT_EQ(engine.prefs().getInt("BestTime1"), 100) << "a loss sets no best";

    // Beating the best says so.
    engine.clearScene();
    resetGameManager(engine);
    play(1);
    // 120.2 beats 100, so 120 is saved and the line announces it in place of the old best.
    win(120.2f);
    EXPECT_EQ(result("level_complete_screen"), "Time left 2:00   Health 100%   New best time!");
    EXPECT_EQ(engine.prefs().getInt("BestTime1"), 120);
}

} // namespace
} // namespace skylift::testing
