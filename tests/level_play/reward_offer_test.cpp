// SPDX-License-Identifier: MIT
#include "level_play/play_fixture.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

// Checks the offers of extra time and health: what they hold, what each answer releases, and how
// they mix with a win or a pause. Each test starts inside a running level 1. expectHeld() leaves
// the time scale out because it differs between cases: an open offer stops the clock at 0, while
// the notice after a failed ad holds the game with the clock at 1. expectReleased() does require a
// time scale of 1.
struct Offers : PlayFixture {
    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("rateUs", 1);
        load(1);
        startLevel();
    }
    void expectHeld() {
        EXPECT_TRUE(gm().pause);
        EXPECT_TRUE(heliKinematic());
        EXPECT_FALSE(active("HeliUI"));
        EXPECT_TRUE(engine.audio().paused());
    }
    void expectReleased() {
        EXPECT_FALSE(gm().pause);
        EXPECT_FALSE(heliKinematic());
        EXPECT_TRUE(active("HeliUI"));
        EXPECT_FALSE(engine.audio().paused());
        EXPECT_EQ(timeScale(), 1);
    }
};

} // namespace

TEST_F(Offers, ExtraTimeWithAnAdAdds200Seconds) {
    hud().count = 12;
    hud().addTimeWithReward();
    expectHeld();
    EXPECT_TRUE(active("UICamera/TimeOffer"));
    EXPECT_EQ(timeScale(), 0);
    hud().RewardGranted(); // the ad service's success action
    expectReleased();
    EXPECT_FALSE(active("UICamera/TimeOffer"));
    // The frame lets the timer text catch up with count. 12 + 200 = 212, less one frame is about
    // 211.98, and the whole 211 seconds read as 03:31.
    engine.frame(kFrame);
    EXPECT_EQ(sky::objectText(obj("timer")), "03:31");
    EXPECT_NEAR(hud().count, 212 - kFrame, 1e-3f);
}

TEST_F(Offers, ExtraTimeWithoutAnAdHoldsTheCountdownForTheFiveSecondsOfTheNotice) {
    hud().addTimeWithReward();
    float before = hud().count;
    hud().ShowMeAd(); // no ad can be shown: the fail action runs at once
    EXPECT_FALSE(active("UICamera/TimeOffer"));
    EXPECT_TRUE(active("UICamera/TimeNoInternet"));
    EXPECT_EQ(timeScale(), 1);
    // 4.9 s and then 0.2 s put one check on each side of the five-second mark, at 4.9 and 5.1.
    run(4.9f);
    expectHeld();
    EXPECT_EQ(hud().count, before);
    run(0.2f);
    EXPECT_FALSE(active("UICamera/TimeNoInternet"));
    expectReleased();
    run(1);
    EXPECT_LT(hud().count, before);
}

TEST_F(Offers, AnOfferWithoutAnAnswerStaysOpenUntilItsNoButton) {
    hud().addTimeWithReward();
    run(3);
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(active("UICamera/TimeOffer"));
    hud().closerewardpopup();
    expectReleased();
    EXPECT_FALSE(active("UICamera/TimeOffer"));

    // The bar must be below full, or addHealthWithReward() would open no offer.
    setHealth(0.5f);
    p().addHealthWithReward();
    run(3);
    EXPECT_EQ(timeScale(), 0);
    p().noBtnRewarded();
    expectReleased();
    EXPECT_FALSE(active("UICamera/HealthOffer"));
}

TEST_F(Offers, ExtraHealthWithAFullBarDoesNothing) {
    setHealth(1);
    p().addHealthWithReward();
    EXPECT_FALSE(gm().pause);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(active("UICamera/HealthOffer"));
}

TEST_F(Offers, ExtraHealthWithAnAdFillsTheBar) {
    setHealth(0.3f);
    p().addHealthWithReward();
    expectHeld();
    EXPECT_TRUE(active("UICamera/HealthOffer"));
    EXPECT_EQ(timeScale(), 0);
    p().GiveRewarded();
    EXPECT_FLOAT_EQ(health(), 1);
    expectReleased();
    EXPECT_FALSE(active("UICamera/HealthOffer"));
}

TEST_F(Offers, ExtraHealthWithoutAnAdResumesAtOnceAndTheNoticeGoesAfterFiveSeconds) {
    setHealth(0.3f);
    p().addHealthWithReward();
    p().yesBtnRewarded();
    expectReleased();
    EXPECT_FALSE(active("UICamera/HealthOffer"));
    EXPECT_TRUE(active("UICamera/HealthNoInternet"));
    float before = hud().count;
    run(4.9f);
    EXPECT_TRUE(active("UICamera/HealthNoInternet"));
    // The countdown should lose about 4.9 in this time; 4.5 leaves some room.
    EXPECT_LT(hud().count, before - 4.5f) << "the level runs on under this notice";
    run(0.2f);
    EXPECT_FALSE(active("UICamera/HealthNoInternet"));
    EXPECT_FLOAT_EQ(health(), 0.3f);
}

TEST_F(Offers, ALevelWonWhileAnOfferHoldsTheGameReachesItsEndScreenOnceReleased) {
    // With no pick-ups left, the check below takes the level as won.
    gm().totalPickUps = 0;
    p().CheckForComplete(); // the last delivery
    run(1);
    hud().addTimeWithReward();
    hud().ShowMeAd(); // the notice holds the game with the clock running
    run(3);
    EXPECT_FALSE(active("UICamera/level_complete_screen")) << "held meanwhile";
    // Together with the 3 s above this makes 5.2 s, just past the end of the notice, so the screen
    // must follow soon after the release.
    run(2.2f);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
    // Time enough for a second end sequence to show itself; the count of log lines below would
    // then be more than 1.
    run(5);
    EXPECT_EQ(std::count_if(
                  engine.log().lines().begin(), engine.log().lines().end(),
                  [](const sky::LogLine& l) { return l.text.find("level updated") != std::string::npos; }),
              1)
        << "the end screen comes once";
}

TEST_F(Offers, ALevelWonDuringThePauseIsWonAfterTheResume) {
    hud().pause_game();
    // Short enough for the win to arrive after the pause was asked for but before the clock stops.
    run(0.1f);
    gm().totalPickUps = 0;
    p().CheckForComplete(); // a lifted pick-up arrives before the freeze
    run(1.5f);
    EXPECT_EQ(timeScale(), 0);
    p().resume_game();
    // The clock stood still during the pause, so the wait for the end screen has to be given after
    // the resume.
    run(3.5f);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
}
