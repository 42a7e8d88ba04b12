// SPDX-License-Identifier: MIT
#include "level_play/play_fixture.h"
#include "platform/engine.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

// Drives the play behaviour through a level's two endings, its unlocks, the end-screen buttons,
// the fades and the rate prompt, then reads back which panels are active, what was saved and what
// was logged. A test loads a level, brings about an ending by setting state directly, and advances
// engine time before it looks, because the win screen follows on a delay. LevelFlow saves rateUs
// as 1 so that a win brings no prompt; RatePrompt leaves it unset and wins through winOnce. The
// session's rate counter outlives clearScene, which lets the prompt tests count completions across
// scenes.
struct LevelFlow : PlayFixture {
    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("rateUs", 1); // keeps the prompt out of the way unless a test wants it
    }
    // Wins by state alone: with no pick-ups left, CheckForComplete finds the level done. The
    // caller must have loaded a level first, and must still run about three seconds before an end
    // screen shows.
    void deliverAll() {
        gm().totalPickUps = 0;
        p().CheckForComplete();
    }
};

} // namespace

TEST_F(LevelFlow, TheLastDeliveryHidesTheControlsAtOnceAndTheScreenFollowsThreeSecondsLater) {
    load(2);
    startLevel();
    ASSERT_TRUE(active("HeliUI"));
    deliverAll();
    EXPECT_TRUE(gm().level_completed);
    EXPECT_FALSE(active("HeliUI"));
    // 2.9 s and then 0.2 s bracket the three-second delay: still hidden at 2.9, shown by 3.1.
    run(2.9f);
    EXPECT_FALSE(active("UICamera/level_complete_screen"));
    run(0.2f);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
    EXPECT_TRUE(active("UICamera/LoadingAd"));
    run(0.3f);
    EXPECT_NEAR(localY("UICamera/level_complete_screen"), 0, 1e-4f);
    EXPECT_TRUE(engine.audio().paused());
}

TEST_F(LevelFlow, DeliveriesLeftMeanNoWin) {
    load(1);
    startLevel();
    // One pick-up left is the nearest miss. The four seconds run below outlast the three-second
    // delay, so a win wrongly accepted would have shown its screen by then.
    gm().totalPickUps = 1;
    p().CheckForComplete();
    run(4);
    EXPECT_FALSE(gm().level_completed);
    EXPECT_FALSE(active("UICamera/level_complete_screen"));
}

TEST_F(LevelFlow, WinningLevelTenShowsTheGameCompleteScreen) {
    // Level 10 is the last row of the level table, so the win has nothing to unlock and the saved
    // Level must stay at 10.
    engine.prefs().setInt("Level", 10);
    load(10);
    startLevel();
    deliverAll();
    run(3.5f);
    EXPECT_TRUE(active("UICamera/game_complete_screen"));
    EXPECT_FALSE(active("UICamera/level_complete_screen"));
    EXPECT_EQ(pref("Level"), 10);
}

TEST_F(LevelFlow, AnEmptyHealthBarLosesTheLevelWithTheSecondGameOverScreen) {
    load(1);
    startLevel();
    setHealth(0);
    // One frame is enough for a loss, where a win waits three seconds; only the slide of the
    // screen takes more time.
    engine.frame(kFrame);
    EXPECT_TRUE(gm().game_over);
    EXPECT_TRUE(heliKinematic());
    EXPECT_TRUE(active("UICamera/game_over_screen_1"));
    EXPECT_TRUE(active("UICamera/LoadingAd"));
    EXPECT_FALSE(active("UICamera/game_over_screen"));
    EXPECT_FALSE(active("HeliUI"));
    run(0.3f);
    EXPECT_NEAR(localY("UICamera/game_over_screen_1"), 0, 1e-4f);
    EXPECT_TRUE(engine.audio().paused()) << "vexaAdd on the play object pauses all audio";
}

TEST_F(LevelFlow, AnEmptyBarWhilePausedLosesOnTheFirstFrameAfterThePause) {
    load(1);
    startLevel();
    gm().pause = true;
    setHealth(0);
    // Many frames pass with the bar empty, so the loss is held back by the pause and not by a lack
    // of updates.
    run(0.5f);
    EXPECT_FALSE(gm().game_over);
    gm().pause = false;
    engine.frame(kFrame);
    EXPECT_TRUE(gm().game_over);
}

// The guards between the two endings, as a table.
struct Ending {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters that
    // are valid there.
    const char* name;
    bool lossFirst;
};

class EndingGuards : public LevelFlow, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingGuards, TheSecondEndingIsDropped) {
    load(1);
    startLevel();
    if (GetParam().lossFirst) {
        setHealth(0);
        engine.frame(kFrame);
        ASSERT_TRUE(gm().game_over);
        deliverAll();
        // Longer than the three-second win delay, so a win screen that was merely late would be
        // caught. The log check below shows that the dropped win unlocks nothing either.
        run(3.5f);
        EXPECT_FALSE(active("UICamera/level_complete_screen")) << "a win after a loss";
        EXPECT_FALSE(logged("level updated to"));
    } else {
        deliverAll();
        run(3.5f);
        ASSERT_TRUE(active("UICamera/level_complete_screen"));
        // Called directly, with the health still up, so the refusal has to come from GameOver
        // itself.
        p().GameOver();
        EXPECT_FALSE(active("UICamera/game_over_screen_1")) << "a loss after a win";
        EXPECT_FALSE(gm().game_over);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, EndingGuards,
                         ::testing::Values(Ending{"LossThenWin", true}, Ending{"WinThenLoss", false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(LevelFlow, NeitherEndingShowsWhilePaused) {
    load(1);
    startLevel();
    gm().pause = true;
    // Set by hand because levelComplete is called without CheckForComplete and its delay; the
    // pause is then what keeps the screen away.
    gm().level_completed = true;
    p().levelComplete();
    EXPECT_FALSE(active("UICamera/level_complete_screen"));
    // Cleared so that the refused loss is down to the pause, not to a win already recorded.
    gm().level_completed = false;
    p().GameOver();
    EXPECT_FALSE(active("UICamera/game_over_screen_1"));
}

// Unlocking: "Level" L, "levelConditions" C -> "Level" afterwards.
struct Unlock {
    // L is saved as the highest unlocked level, C is the level played and won, and after is the
    // Level expected once the win is handled.
    int L, C, after;
    bool logs;
};

class Unlocking : public LevelFlow, public ::testing::WithParamInterface<Unlock> {};

TEST_P(Unlocking, OnlyTheHighestUnlockedLevelUnlocksTheNext) {
    const Unlock& u = GetParam();
    engine.prefs().setInt("Level", u.L);
    load(u.C);
    startLevel();
    deliverAll();
    run(3.1f);
    EXPECT_EQ(pref("Level"), u.after);
    EXPECT_EQ(logged("level updated to " + std::to_string(u.after)), u.logs);
}

// Winning 1 with 1 unlocked gives 2, and 9 with 9 gives 10. Replaying 3 with 5 unlocked changes
// nothing, and neither does winning 10, the last level. A saved Level of 0 still counts level 1 as
// unlocked, so that win gives 2.
INSTANTIATE_TEST_SUITE_P(Table, Unlocking,
                         ::testing::Values(Unlock{1, 1, 2, true}, Unlock{5, 3, 5, false},
                                           Unlock{10, 10, 10, false}, Unlock{9, 9, 10, true},
                                           Unlock{0, 1, 2, true}));

TEST_F(LevelFlow, NextLevelLogsAndWritesThePlusOneThenOpensLevelSelection) {
    load(4);
    startLevel();
    // Stopped beforehand, so the 1 read at the end can only come from next_level; the replay test
    // does the same.
    engine.time().timeScale = 0;
    p().next_level();
    EXPECT_TRUE(logged("You was playing level4"));
    EXPECT_EQ(pref("levelConditions"), 5);
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(LevelFlow, ReplayWritesTheSameLevelAndReloadsThePlayScene) {
    load(6);
    engine.time().timeScale = 0;
    p().replay_game();
    EXPECT_EQ(pref("levelConditions"), 6);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(engine.scenes().switchPending());
}

TEST_F(LevelFlow, TheMenuShowsTheLoadingPanelAndIgnoresFurtherTaps) {
    load(3);
    startLevel();
    gm().pause = true;
    p().goto_menu();
    EXPECT_FALSE(gm().pause);
    EXPECT_TRUE(p().pressing);
    EXPECT_TRUE(active("UICamera/Loading"));
    // Both calls come after the menu was chosen. A live next_level would save 3 + 1 = 4, so the 3
    // below shows that it did nothing.
    p().replay_game();
    p().next_level();
    EXPECT_EQ(pref("levelConditions"), 3) << "next level is inert after the menu was chosen";
    EXPECT_FALSE(logged("You was playing level"));
    EXPECT_TRUE(p().isInvoking("ShowAd"));
}

TEST_F(LevelFlow, TheSlowFadeCoversInAboutAQuarterOfItsTimeAndClearsToWhite) {
    load(1);
    hud::setColor(obj("UICamera/fade"), sky::Color(1, 1, 1, 0));
    p().start_fading();
    float covered = runUntil([&] { return hud::color(obj("UICamera/fade")).a >= 0.999f; }, 3);
    EXPECT_NEAR(covered, 0.75f, 0.1f) << "ten steps of 0.07 s, each rounded up to whole frames";
    EXPECT_TRUE(active("UICamera/fade"));
    float cleared = runUntil([&] { return !active("UICamera/fade"); }, 4);
    // Cover and clear together: about 0.75 s to cover leaves about 1.8 s for the rest of the 2.55
    // s.
    EXPECT_NEAR(covered + cleared, 2.55f, 0.25f);
    EXPECT_EQ(hud::color(obj("UICamera/fade")), sky::Color(1, 1, 1, 0));
    EXPECT_EQ(p().tranparancy, 0);
    EXPECT_EQ(p().tranparancy1, 1);
}

TEST_F(LevelFlow, TheQuickFadeCoversAtOnceAndKeepsTheImageColour) {
    load(1);
    // Black, unlike the white of the slow fade, so a fade that wrote its own white would show up
    // in the red channel.
    hud::setColor(obj("UICamera/fade"), sky::Color(0, 0, 0, 0));
    p().SpeedFading();
    engine.frame(kFrame);
    EXPECT_GE(hud::color(obj("UICamera/fade")).a, 0.999f);
    EXPECT_EQ(hud::color(obj("UICamera/fade")).r, 0) << "only the alpha changes";
    float cleared = runUntil([&] { return !active("UICamera/fade"); }, 2);
    // 0.15 s and then six steps of 0.06 s make 0.51 s; the tolerance takes up the rounding to
    // whole frames.
    EXPECT_NEAR(cleared, 0.15f + 6 * 0.06f, 0.1f);
}

// ---- the rate prompt ----

struct RatePrompt : PlayFixture {
    // Stops just after the three-second delay, before the prompt has begun to slide, so a caller
    // can watch the slide from its start.
    void winOnce(int level = 1) {
        load(level);
        startLevel();
        gm().totalPickUps = 0;
        p().CheckForComplete();
        run(3.05f);
    }
};

TEST_F(RatePrompt, TheThirdCompletionOfARunSlidesThePromptInAndBlocksTheLevelButtons) {
    // Two wins take the counter to 2 without a prompt; the third shows it and sets the counter
    // back to 0.
    for (int i = 0; i < 2; ++i) {
        winOnce();
        EXPECT_FALSE(active("UICamera/RateUsScreen")) << "completion " << i + 1;
        engine.clearScene();
    }
    EXPECT_EQ(gm().rateUsCount, 2);
    winOnce(4);
    EXPECT_TRUE(active("UICamera/RateUsScreen"));
    EXPECT_TRUE(gm().pressed);
    EXPECT_EQ(gm().rateUsCount, 0);
    run(0.2f);
    EXPECT_GT(localY("UICamera/RateUsScreen"), 1) << "it starts 0.22 s after the end screen";
    run(0.3f);
    EXPECT_NEAR(localY("UICamera/RateUsScreen"), 0, 1e-4f);

    p().next_level();
    p().goto_menu();
    EXPECT_EQ(pref("levelConditions"), 4);
    EXPECT_FALSE(p().pressing);
}

TEST_F(RatePrompt, NoThanksFreesTheButtonsAndStartsTheCountAgain) {
    // Starts the counter at 2, so a single win is the third completion.
    gm().rateUsCount = 2;
    winOnce();
    ASSERT_TRUE(gm().pressed);
    p().NoThanks();
    EXPECT_FALSE(gm().pressed);
    EXPECT_EQ(gm().rateUsCount, 0);
    EXPECT_NEAR(localY("UICamera/RateUsScreen"), 10, 1e-4f);
    // Declining leaves rateUs at 0, whereas rating saves 1, the value that stops later prompts.
    EXPECT_EQ(pref("rateUs"), 0);
    p().next_level();
    EXPECT_EQ(pref("levelConditions"), 2) << "the buttons work again";
}

TEST_F(RatePrompt, RateOpensTheStoreOnceAndForAll) {
    gm().rateUsCount = 2;
    winOnce();
    p().RateUs();
    EXPECT_FALSE(gm().pressed);
    EXPECT_EQ(pref("rateUs"), 1);
    EXPECT_NEAR(localY("UICamera/RateUsScreen"), 10, 1e-4f);
    engine.clearScene();
    // The counter is put where one more win would bring the prompt, so its absence is due to the
    // saved rateUs.
    gm().rateUsCount = 2;
    winOnce();
    EXPECT_FALSE(active("UICamera/RateUsScreen")) << "never again once rated";
    EXPECT_EQ(gm().rateUsCount, 2) << "nor counted";
}
