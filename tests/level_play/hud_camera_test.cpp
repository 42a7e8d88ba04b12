// SPDX-License-Identifier: MIT
#include "level_play/play_fixture.h"
#include "level_play/touch_controls_mode.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"

using namespace skylift;
using namespace skylift::testing;

namespace {
// Reads the label of the object named "timer" afresh on each call, so the tests compare what is on
// screen and not a stored string.
std::string timerText(PlayFixture& f) {
    return sky::objectText(f.obj("timer"));
}
} // namespace

TEST_F(PlayFixture, TheFirstFrameOfLevelOneShows0259AndNothingBefore) {
    load(1);
    // Emptied by hand, so that any text seen later must have been written by the countdown itself.
    sky::setObjectText(obj("timer"), "");
    run(1);
    EXPECT_EQ(timerText(*this), "") << "the label is not written before the countdown runs";
    p().start_level();
    engine.frame(kFrame);
    EXPECT_EQ(timerText(*this), "02:59");
    // The clock starts from 180 and the first frame takes one step off it. The seconds are cut,
    // not rounded, so a hair under 180 already reads 02:59.
    EXPECT_NEAR(hud().count, 180 - kFrame, 1e-4f);
}

// One row of the table: the seconds left after the frame, and the label expected for them.
struct Format {
    float count;
    const char* shown;
};

class TimerFormat : public PlayFixture, public ::testing::WithParamInterface<Format> {};

TEST_P(TimerFormat, MinutesAndSecondsAreTwoDigitsAtLeast) {
    load(1);
    // The flag alone sets the countdown going, without the rest of start_level().
    p().levelStarted = true;
    // The frame below subtracts its own step before it writes the label, so that step is added
    // here and the label shows the row's count itself.
    hud().count = GetParam().count + kFrame;
    engine.frame(kFrame);
    EXPECT_EQ(timerText(*this), GetParam().shown);
}

// 125.5 is two minutes and 5.5 seconds, hence 02:05. 59.99 stays 00:59 because nothing is rounded
// up to the next minute.
INSTANTIATE_TEST_SUITE_P(Table, TimerFormat,
                         ::testing::Values(Format{125.5f, "02:05"}, Format{59.99f, "00:59"},
                                           Format{600, "10:00"}, Format{1.2f, "00:01"},
                                           Format{0.995f, "00:00"}, Format{212, "03:32"}));

TEST_F(PlayFixture, ATimeOutLosesWithTheFirstScreenAndFreezesAbout2Point4SecondsLater) {
    load(1);
    startLevel();
    // Time is up before the count reaches zero: 0.99 already loses in the next frame.
    hud().count = 0.99f;
    engine.frame(kFrame);
    EXPECT_TRUE(gm().game_over);
    EXPECT_FLOAT_EQ(hud().count, 0.99f) << "nothing more is subtracted in the frame of the time-out";
    EXPECT_TRUE(active("UICamera/game_over_screen"));
    EXPECT_FALSE(active("UICamera/game_over_screen_1"));
    EXPECT_FALSE(active("UICamera/LoadingAd")) << "the time-out shows no interstitial";
    EXPECT_TRUE(heliKinematic());
    EXPECT_FALSE(active("HeliUI"));
    // The loss shows at once but the world keeps moving for a while. The stages add up to 0.2 +
    // 1.1 + 1.1 = 2.4 seconds.
    float frozen = runUntil([&] { return timeScale() == 0; }, 5);
    EXPECT_NEAR(frozen, 0.2f + 1.1f + 1.1f, 0.1f);
    EXPECT_TRUE(engine.audio().paused());
}

TEST_F(PlayFixture, ChoosingTheMenuRightAfterATimeOutKeepsTheWorldRunning) {
    load(1);
    startLevel();
    hud().count = 0.5f;
    engine.frame(kFrame);
    run(1);
    p().goto_menu();
    // 1 + 1.6 = 2.6 seconds after the time-out, so the freeze due at about 2.4 would have landed
    // by now had leaving not stopped it.
    run(1.6f);
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(PlayFixture, TheCountdownWaitsForTheStartAndStopsForEveryFlag) {
    engine.prefs().setInt("Tutorial", 1); // the first flight's tutorial holds the clock too
    load(1);
    run(1);
    EXPECT_EQ(hud().count, 200) << "idle before the start";
    p().start_level();
    // Each flag is raised alone and cleared before the next, so each one has to hold the clock by
    // itself.
    for (bool* flag : {&gm().pause, &gm().game_over, &gm().level_completed}) {
        float before = hud().count;
        *flag = true;
        run(0.5f);
        EXPECT_EQ(hud().count, before);
        *flag = false;
    }
    run(1);
    // The idle 200 has given way to 180, and the three held half seconds cost nothing, so one free
    // second leaves about 179.
    EXPECT_NEAR(hud().count, 179, 0.05f);
}

TEST_F(PlayFixture, PauseHoldsTheGameAndFreezesItAbout1Point3SecondsLater) {
    load(1);
    startLevel();
    hud().pause_game();
    EXPECT_TRUE(gm().pause);
    EXPECT_TRUE(heliKinematic());
    EXPECT_TRUE(engine.audio().paused());
    EXPECT_FALSE(active("HeliUI"));
    EXPECT_TRUE(active("UICamera/pause_screen"));
    float frozen = runUntil([&] { return timeScale() == 0; }, 3);
    EXPECT_NEAR(frozen, 1.3f, 0.1f);
    // The pause screen must have arrived at its resting height by the moment time stops.
    EXPECT_NEAR(localY("UICamera/pause_screen"), 0, 1e-4f);

    p().resume_game();
    EXPECT_FALSE(gm().pause);
    EXPECT_FALSE(heliKinematic());
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(engine.audio().paused());
    // Flags, physics, time and sound come back at once. The screen and the flight controls get a
    // quarter of a second to change over.
    run(0.25f);
    EXPECT_FALSE(active("UICamera/pause_screen"));
    EXPECT_TRUE(active("HeliUI"));
}

TEST_F(PlayFixture, AResumeBeforeTheFreezeDoesNotLeaveTheGameFrozen) {
    engine.prefs().setInt("Tutorial", 1); // the first flight's tutorial holds the clock too
    // All three moments fall before the freeze at about 1.3 seconds, the last one only just, so it
    // is still pending when the game resumes.
    for (float resumeAfter : {0.1f, 0.5f, 1.25f}) {
        // Scene and game manager start over for each moment, so no pause or timer carries into the
        // next one.
        engine.clearScene();
        resetGameManager(engine);
        load(1);
        startLevel();
        hud().pause_game();
        run(resumeAfter);
        // Without this a freeze that came early would go unnoticed, and the resume would be tested
        // in the wrong state.
        ASSERT_EQ(timeScale(), 1);
        p().resume_game();
        run(3);
        EXPECT_EQ(timeScale(), 1) << "resumed " << resumeAfter << " s after the pause";
        EXPECT_FALSE(engine.audio().paused()) << "resumed " << resumeAfter << " s after the pause";
        EXPECT_LT(hud().count, 180 - 3) << "the countdown runs again";
    }
}

TEST_F(PlayFixture, PauseIsInertAfterTheLevelEndedAndWorksOnTheTaskScreen) {
    load(1);
    hud().pause_game();
    EXPECT_TRUE(gm().pause) << "the flags are clear on the task screen";
    p().resume_game();
    // Lets the resume play out before the level is marked as ended.
    run(0.3f);
    gm().level_completed = true;
    hud().pause_game();
    EXPECT_FALSE(gm().pause);
    // Cleared so that game_over alone has to refuse the next pause.
    gm().level_completed = false;
    gm().game_over = true;
    hud().pause_game();
    EXPECT_FALSE(gm().pause);
}

TEST_F(PlayFixture, TheStuckMessageOnThePlayObjectFreezesUnlessTheLevelIsLostOrLeft) {
    load(1);
    p().stuck();
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(engine.audio().paused());
    // Time is set running by hand, so a second freeze would show as a scale of 0.
    engine.time().timeScale = 1;
    gm().game_over = true;
    p().stuck();
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(PlayFixture, ChangeControllesTogglesTheKitModeAndNamesTheNextOne) {
    load(1);
    TouchControlsMode& s = TouchControlsMode::of(engine.world());
    // Mode 0 goes to 2 and back, and 2 goes to 0 and back. Mode 1 goes to 2 and then to 0, so it
    // is not returned to and the round trip is not checked for it.
    for (int start : {0, 2, 1}) {
        s.mode = start;
        p().ChangeControlles();
        int first = s.mode;
        std::string firstSprite = hud::sprite(obj("pause_button/ChangeControlBt"));
        EXPECT_EQ(first, start == 2 ? 0 : 2);
        EXPECT_EQ(firstSprite, start == 2 ? "Steer" : "LR");
        p().ChangeControlles();
        EXPECT_EQ(s.mode, first == 2 ? 0 : 2);
        if (start != 1) {
            EXPECT_EQ(s.mode, start) << "twice returns the mode";
        }
    }
}

TEST_F(PlayFixture, TheHornPlaysOneOfTheTwo) {
    load(1);
    for (int i = 0; i < 8; ++i)
        hud().PlayHorn();
    bool a = obj("HornA")->getBehaviour<sky::AudioSource>()->isPlaying();
    bool b = obj("HornB")->getBehaviour<sky::AudioSource>()->isPlaying();
    EXPECT_TRUE(a || b);
}
