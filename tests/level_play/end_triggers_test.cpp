// SPDX-License-Identifier: MIT
#include "level_play/check_distance.h"
#include "level_play/collision_script.h"
#include "level_play/hit_check.h"
#include "level_play/landing_phase.h"
#include "level_play/play_fixture.h"
#include "platform/device/device.h"
#include "platform/engine.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

// Adds the landing bar to the fixture scene: "LandingBar" with its fill, and the pad.
struct Landing : PlayFixture {
    // Null until loadWithBar has run. It points at the behaviour on the scene's "Landing" object,
    // so it is of use only while that object lives.
    checkDistance* bar = nullptr;
    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("rateUs", 1);
    }
    // Builds the extra objects, loads the level, looks the bar up by name, starts the level and
    // last opens the landing phase by hand. No LandingPhase is in the scene yet, so each test
    // writes zDist itself. A test that wants the phase closed has to clear hitAllPoints after this
    // call.
    void loadWithBar(int level) {
        // The bar starts inactive, so a test that finds it active knows the landing code has shown
        // it.
        sky::Json extra = {
            {"objects",
             {{{"name", "LandingBar"},
               {"active", false},
               {"children",
                {{{"name", "filling"},
                  {"behaviours",
                   {{{"class", "ClippedSprite"}, {"fields", {{"clipRect", {0, 0, 0, 1}}}}}}}}}}},
              {{"name", "Landing"},
               {"behaviours",
                {{{"class", "checkDistance"},
                  {"fields", {{"bar", "LandingBar"}, {"filling", "LandingBar/filling"}}}}}}}}}};
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(extra, "bar.json", err)) << err;
        load(level);
        bar = obj("Landing")->getBehaviour<checkDistance>();
        startLevel();
        bar->hitAllPoints = true;
    }
    // Reads the clip of the sprite and not the increse counter, so it tells what the player sees
    // of the bar.
    float fill() { return hud::clipWidth(obj("LandingBar/filling"), -1); }
    // Holds the spot until the bar is full; seconds it took.
    float holdUntilFull() {
        // Well inside the limits of 1.8 either way. The value stays after the return, so the craft
        // still counts as landed until a test moves it.
        bar->zDist = 0.5f;
        return runUntil([&] { return bar->once; }, 5);
    }
};

} // namespace

TEST_F(Landing, NothingHappensBeforeTheLandingPhaseOpens) {
    loadWithBar(1);
    // With zDist at 0, the middle of the range, only this flag can hold the bar back. Three
    // seconds would be enough to fill it twice over.
    bar->hitAllPoints = false;
    bar->zDist = 0;
    run(3);
    EXPECT_FALSE(active("LandingBar"));
    EXPECT_EQ(bar->increse, 0);
}

TEST_F(Landing, LevelOneIsWonAbout5Point1SecondsAfterAFullBar) {
    loadWithBar(1);
    float full = holdUntilFull();
    // The bar grows by 0.7 a second and is full at 1, so it takes 1 / 0.7, about 1.43 s.
    EXPECT_NEAR(full, 1 / 0.7f, 0.05f);
    EXPECT_TRUE(active("UICamera/fade")) << "the slow fade starts with the full bar";
    // Counted from the full bar and not from the touchdown: the player waits about 1.43 + 5.1, or
    // 6.5 s in all.
    float shown = runUntil([&] { return active("UICamera/level_complete_screen"); }, 8);
    EXPECT_NEAR(shown, 5.1f, 0.05f);
    EXPECT_TRUE(gm().level_completed);
    EXPECT_EQ(fill(), 0) << "the handled bar is emptied and not filled again";
}

TEST_F(Landing, LeavingTheRangeEmptiesTheBarAndFreesThePauseButton) {
    loadWithBar(1);
    bar->zDist = -1.8f; // the limits count as inside
    run(0.5f);
    EXPECT_TRUE(active("LandingBar"));
    EXPECT_FALSE(hud::buttonEnabled(obj("pause_button"))) << "no pausing while landing";
    // Half a second at 0.7 a second gives 0.35; the check leaves a little room for frame steps.
    EXPECT_GT(bar->increse, 0.3f);
    // Just past the limit, and on the other side from the -1.8 above, so both ends of the range
    // are tried. One frame has to be enough to hide the bar, empty it and give the button back.
    bar->zDist = 1.81f;
    engine.frame(kFrame);
    EXPECT_FALSE(active("LandingBar"));
    EXPECT_EQ(bar->increse, 0);
    EXPECT_TRUE(hud::buttonEnabled(obj("pause_button")));
}

TEST_F(Landing, LevelSevenHandsTheControlsBackTwiceAndTheThirdLandingWins) {
    loadWithBar(7);
    for (int landing = 1; landing <= 2; ++landing) {
        holdUntilFull();
        // The controls are still hidden 1.2 s after the full bar and must be back by 5.2 s, with
        // the landing counted.
        run(1.2f);
        EXPECT_FALSE(active("HeliUI")) << "landing " << landing;
        run(4);
        EXPECT_TRUE(active("HeliUI")) << "landing " << landing;
        EXPECT_EQ(p().int_Counter, landing);
        EXPECT_FALSE(gm().level_completed);
        run(2);
        // The flag is down again while zDist is still 0.5. Only the full increse keeps the same
        // landing from being counted a second time.
        EXPECT_FALSE(bar->once);
        EXPECT_GE(bar->increse, 1) << "inside the range the bar does not refill until it was left";
        EXPECT_FALSE(active("UICamera/level_complete_screen"));
        // Leaving the range empties the bar. Without this step the next holdUntilFull would wait
        // in vain, because a full bar does not start again by itself.
        bar->zDist = 50;
        engine.frame(kFrame);
    }
    // The third landing ends like level one: the screen is due about 5.1 s after the full bar, so
    // 5.2 s is just past it.
    holdUntilFull();
    run(5.2f);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
}

TEST_F(Landing, AFullBarElsewhereOnlyHidesTheControls) {
    loadWithBar(2);
    holdUntilFull();
    // Longer than both the 5.1 s to a win on level one and the 5.2 s in which level seven gives
    // the controls back, so neither can still be on its way.
    run(6);
    EXPECT_FALSE(active("HeliUI"));
    EXPECT_FALSE(gm().level_completed);
    EXPECT_FALSE(active("UICamera/level_complete_screen"));
}

TEST_F(Landing, TheLandingPhaseTracksTheCurrentSpotAndShowsOnlyIt) {
    sky::Json spots = {{"objects",
                        {{{"name", "Pad1"}, {"position", {100, 0, 0}}},
                         {{"name", "Pad2"}, {"position", {200, 0, 0}}, {"rotation", {0, 90, 0}}}}}};
    std::string err;
    ASSERT_TRUE(engine.scenes().buildJson(spots, "pads.json", err)) << err;
    loadWithBar(7);
    auto& phase = obj("Landing")->addBehaviour<LandingPhase>();
    phase.landing = sky::Ref<checkDistance>(bar);
    // The order matters: int_Counter picks the spot, 0 for Pad1 and 1 for Pad2.
    phase.spots = {sky::Ref<sky::SceneObject>(obj("Pad1")), sky::Ref<sky::SceneObject>(obj("Pad2"))};
    sky::Transform& heli = obj("Heli")->transform();
    // The offset from Pad1 is (0.5, 1, 1.2). At this low height zDist is the z part alone, 1.2.
    heli.setPosition({100.5f, 1, 1.2f});
    engine.frame(kFrame);
    EXPECT_TRUE(bar->hitAllPoints);
    EXPECT_NEAR(bar->zDist, 1.2f, 1e-3f);
    EXPECT_TRUE(active("Pad1"));
    EXPECT_FALSE(active("Pad2"));
    // Straight above the pad the z offset is 0, which would count as landed, so the height of 8
    // has to push zDist out of the range.
    heli.setPosition({100, 8, 0});
    engine.frame(kFrame);
    EXPECT_GT(std::abs(bar->zDist), 1.8f) << "hovering high above is not landed";
    p().int_Counter = 1;
    // The offset from Pad2 is (1, 0.5, 0.3) in the world. In the turned pad's own axes the 1 lies
    // along z and the 0.3 along x, so zDist is 1.
    heli.setPosition({201, 0.5f, 0.3f}); // the pad turned 90 degrees: world x is its z
    engine.frame(kFrame);
    EXPECT_FALSE(active("Pad1"));
    EXPECT_TRUE(active("Pad2"));
    EXPECT_NEAR(bar->zDist, 1.f, 1e-3f);
    // A lost level closes the phase, which keeps the bar from filling and winning it after all.
    gm().game_over = true;
    engine.frame(kFrame);
    EXPECT_FALSE(bar->hitAllPoints);
}

// ---- crash and finish ----

namespace {

// The tests call the contact handlers directly with these colliders instead of flying into them.
// The two objects lie far below, at -500 and -600, out of the craft's way, and their tags tell the
// handler what was hit.
struct Contacts : PlayFixture {
    CollisionScript* cs = nullptr;
    sky::Collider* water = nullptr;
    sky::Collider* finish = nullptr;
    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("rateUs", 1);
        sky::Json extra = {{"objects",
                            {{{"name", "Sea"},
                              {"tag", "Water"},
                              {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}}},
                              {"position", {0, -500, 0}}},
                             {{"name", "Gate"},
                              {"tag", "Finish"},
                              {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}}},
                              {"position", {0, -600, 0}}}}}};
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(extra, "contacts.json", err)) << err;
        load(4);
        // Added once the level is loaded, since the craft has to exist, and before startLevel.
        cs = &obj("Heli")->addBehaviour<CollisionScript>();
        water = obj("Sea")->getBehaviour<sky::Collider>();
        finish = obj("Gate")->getBehaviour<sky::Collider>();
        startLevel();
    }
};

} // namespace

TEST_F(Contacts, WaterBlowsTheCraftUpAndTheSecondGameOverScreenFollows) {
    cs->onTriggerEnter(*water);
    EXPECT_TRUE(gm().game_over);
    EXPECT_TRUE(cs->once);
    EXPECT_TRUE(obj("BlastSound")->getBehaviour<sky::AudioSource>()->isPlaying());
    EXPECT_EQ(engine.device().vibrations(), 1);
    EXPECT_FALSE(active("HeliUI"));
    float shown = runUntil([&] { return active("UICamera/game_over_screen_1"); }, 3);
    EXPECT_NEAR(shown, 1.5f, 0.05f);
    EXPECT_TRUE(heliKinematic());
    // With the 1.5 s already run this makes about 5.5 s since the crash, past the 5 s after which
    // the flag clears.
    run(4);
    EXPECT_FALSE(cs->once) << "cleared 5 s after the crash";
    // The flag once no longer blocks anything here, so it is game_over that must turn the finish
    // away.
    cs->onTriggerEnter(*finish);
    EXPECT_FALSE(gm().level_completed) << "the level flags keep later contacts without effect";
}

// An offer opened in the second and a half between a crash and its screen holds the game:
// the screen never came, and the offer's release brought the flight controls back over a
// lost level.
TEST_F(Contacts, AGameOverScreenDueWhileAnOfferHoldsTheGameFollowsItsRelease) {
    cs->onTriggerEnter(*water);
    // A third of the way to the screen, which is due 1.5 s after the crash.
    run(0.5f);
    hud().addTimeWithReward();
    hud().ShowMeAd(); // no ad: the notice holds the game with the clock running
    // Now 3.5 s after the crash, 2 s past the time the screen was due.
    run(3);
    EXPECT_FALSE(active("UICamera/game_over_screen_1")) << "held meanwhile";
    // Six seconds after the crash the notice has let go. The late screen must come without another
    // contact, and the craft must stay frozen with its controls hidden.
    run(2.5f);
    EXPECT_TRUE(active("UICamera/game_over_screen_1"));
    EXPECT_FALSE(active("HeliUI"));
    EXPECT_TRUE(heliKinematic());
    EXPECT_TRUE(gm().game_over);
}

// With its own sound in the scene, water splashes instead of blowing up, and each crash
// leaves its cause for the game-over screen to tell.
TEST_F(Contacts, EachCrashLeavesItsCauseAndWaterSplashes) {
    // The presence of an object named "SplashSound" is what turns the blast into a splash; the
    // other tests have none and hear the blast.
    sky::Json extra = {{"objects",
                        {{{"name", "SplashSound"},
                          {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "splash"}}}}}}},
                         {{"name", "Rock"}, {"tag", "gameover"}},
                         {{"name", "Car"}, {"tag", "Traffic"}}}}};
    std::string err;
    ASSERT_TRUE(engine.scenes().buildJson(extra, "more.json", err)) << err;
    EXPECT_EQ(cs->lastCause, "");
    cs->onTriggerEnter(*water);
    EXPECT_EQ(cs->lastCause, "water");
    EXPECT_TRUE(obj("SplashSound")->getBehaviour<sky::AudioSource>()->isPlaying());
    EXPECT_FALSE(obj("BlastSound")->getBehaviour<sky::AudioSource>()->isPlaying());
    struct Case {
        const char* hit;
        const char* cause;
    } cases[] = {{"Rock", "obstacle"}, {"Car", "traffic"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        // Both flags are cleared by hand so that the next crash counts. Otherwise the water crash
        // before the loop would swallow it.
        gm().game_over = false;
        cs->once = false;
        sky::Collision hit;
        // The cause follows from the object's tag, not its name: "gameover" gives "obstacle" and
        // "Traffic" gives "traffic".
        hit.sceneObject = obj(c.hit);
        cs->onCollisionEnter(hit);
        EXPECT_EQ(cs->lastCause, c.cause);
        EXPECT_TRUE(gm().game_over);
    }
}

TEST_F(Contacts, TheFinishGateWinsAndItsEndScreenFollows) {
    cs->onTriggerEnter(*finish);
    EXPECT_TRUE(gm().level_completed);
    EXPECT_TRUE(heliKinematic());
    EXPECT_FALSE(active("HeliUI"));
    float shown = runUntil([&] { return active("UICamera/level_complete_screen"); }, 3);
    EXPECT_NEAR(shown, 1, 0.05f);
    // Cleared so that the won level, and not this flag, is what has to stop the water contact.
    cs->once = false;
    cs->onTriggerEnter(*water);
    EXPECT_FALSE(gm().game_over) << "water after a win does nothing";
}

TEST_F(Contacts, ContactsWhilePausedDoNothing) {
    gm().pause = true;
    cs->onTriggerEnter(*water);
    cs->onTriggerEnter(*finish);
    sky::Collision hit;
    hit.sceneObject = obj("Sea");
    // Retagged only after the trigger calls, which need "Water" to mean anything. A collision
    // needs a tag that would crash the craft, or the check would pass even without the pause.
    obj("Sea")->setTag("gameover");
    cs->onCollisionEnter(hit);
    EXPECT_FALSE(gm().game_over);
    EXPECT_FALSE(gm().level_completed);
    EXPECT_FALSE(cs->once);
}

TEST_F(Contacts, OnlyGameoverAndTrafficCollisionsCrash) {
    sky::Collision hit;
    hit.sceneObject = obj("Gate");
    // One object takes each tag in turn. "Water" and "Finish" act through triggers only, so
    // touching them as solid bodies must do nothing. The "Traffic" hit after the loop shows that
    // the same call does crash the craft with the right tag.
    for (const char* tag : {"Untagged", "Finish", "Water", "Men"}) {
        obj("Gate")->setTag(tag);
        cs->onCollisionEnter(hit);
        EXPECT_FALSE(gm().game_over) << tag;
    }
    obj("Gate")->setTag("Traffic");
    cs->onCollisionEnter(hit);
    EXPECT_TRUE(gm().game_over);
}

TEST_F(PlayFixture, AHitCheckGoesOnItsFirstCollisionOrAfterSixSeconds) {
    load(1);
    auto& a = engine.createObject("shotA");
    auto& hitA = a.addBehaviour<HitCheck>();
    auto& b = engine.createObject("shotB");
    b.addBehaviour<HitCheck>();
    // These references turn false once their object is destroyed, so they can be asked afterwards,
    // when a and b themselves must not be touched.
    sky::Ref<sky::SceneObject> ra(&a), rb(&b);
    engine.frame(kFrame);
    hitA.onCollisionEnter(sky::Collision{});
    // The hit object is switched off at once but destroyed only by the next frame.
    EXPECT_FALSE(a.activeSelf());
    engine.frame(kFrame);
    EXPECT_FALSE(ra);
    // With the two frames before it this stays just short of 6 s; the 0.3 s that follow carry the
    // second object past it.
    run(5.8f);
    EXPECT_TRUE(rb);
    run(0.3f);
    EXPECT_FALSE(rb);
}
