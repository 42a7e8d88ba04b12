// SPDX-License-Identifier: MIT
#include "level_play/play_fixture.h"
#include "missions/consume_it.h"
#include "missions/drop_down.h"
#include "missions/drop_it.h"
#include "missions/lift_it.h"
#include "missions/lift_mode_tag.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/tween/tweens.h"
#include "platform/ui/map_icon.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

// Calls the trigger callbacks of a lift zone and a capture zone by hand and checks what they do to
// the pick-ups. pickUp describes an object as JSON, Lift adds several of them to a started level,
// and the tests pass their colliders to the two zones. The zones meet in the player state:
// onTriggerStay of the lift zone sets lifted and liftable, and the capture zone takes an object
// only while something counts as lifted, so the order of the calls decides the outcome. run lets
// time pass, which the rising, spinning and sinking need, while the flags change within the call
// itself.
sky::Json pickUp(const std::string& name, const char* tag, sky::Vec3 at) {
    sky::Json children = {{{"name", "MapIcon"}, {"behaviours", {{{"class", "MapIcon"}}}}}};
    // The tag is wrapped in a string because == on two char pointers would compare addresses. Only
    // a "Men" group gets the two animated children, whose "Pick" flag the pick helper reads.
    if (std::string(tag) == "Men") {
        children.push_back({{"name", "Man1"}, {"behaviours", {{{"class", "Animator"}}}}});
        children.push_back({{"name", "Man2"}, {"behaviours", {{{"class", "Animator"}}}}});
    }
    return {{"name", name},
            {"tag", tag},
            {"position", {at.x, at.y, at.z}},
            {"behaviours", {{{"class", "DropDown"}}, {{"class", "BoxCollider"}}}},
            {"children", children}};
}

// Pick-ups in the level set, the lift zone and the capture zone (with its flash child).
struct Lift : PlayFixture {
    LiftIt* zone = nullptr;
    ConsumeIt* capture = nullptr;
    // The zones are looked up last, once the level is loaded and started, and the pointers stay
    // owned by their scene objects. If the scene cannot be built, the fatal assertion leaves them
    // null and the test body is not run.
    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("rateUs", 1);
        sky::Json extra = {
            {"objects",
             {pickUp("GroupA", "Men", {0, 2, 0}),
              pickUp("Cow", "Animal", {3, 5, 0}),
              pickUp("Crate", "Untagged", {6, 0, 0}),
              {{"name", "LiftZone"}, {"tag", "PickNow"}, {"behaviours", {{{"class", "LiftIt"}}}}},
              {{"name", "CaptureZone"},
               {"behaviours", {{{"class", "ConsumeIt"}}}},
               {"children", {{{"name", "Flash"}, {"active", false}}}}}}}};
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(extra, "lift.json", err)) << err;
        load(1);
        startLevel();
        zone = obj("LiftZone")->getBehaviour<LiftIt>();
        capture = obj("CaptureZone")->getBehaviour<ConsumeIt>();
    }
    sky::Collider& col(const char* name) { return *obj(name)->getBehaviour<sky::Collider>(); }
    DropDown& dd(const char* name) { return *obj(name)->getBehaviour<DropDown>(); }
    bool pick(const char* man) {
        return obj(std::string("GroupA/") + man)->getBehaviour<sky::Animator>()->getBool("Pick");
    }
};

} // namespace

TEST_F(Lift, APickUpInsideTheZoneRisesThirtyUnitsInTenSecondsWhileSpinning) {
    zone->onTriggerStay(col("GroupA"));
    EXPECT_TRUE(p().lifted);
    EXPECT_EQ(p().liftable.get(), obj("GroupA"));
    EXPECT_TRUE(dd("GroupA").rotate);
    EXPECT_TRUE(pick("Man1"));
    EXPECT_TRUE(pick("Man2"));
    run(5);
    // Thirty units in ten seconds are 3 a second, so five seconds add 15 to the starting height of
    // 2.
    EXPECT_NEAR(localY("GroupA"), 2 + 15, 0.2f);
    float yaw = obj("GroupA")->transform().localEulerAngles().y;
    // Five seconds at 80 degrees a second make 400, which reads back as 40 after a full turn.
    EXPECT_NEAR(yaw, 5 * 80 - 360, 2);
    // Eleven seconds have now passed, one more than the rise takes, so the height must have
    // stopped at 2 + 30.
    run(6);
    EXPECT_NEAR(localY("GroupA"), 32, 1e-3f) << "it stays in the air at the top";
}

TEST_F(Lift, OnlyOneObjectAtATime) {
    zone->onTriggerStay(col("GroupA"));
    zone->onTriggerStay(col("Cow"));
    EXPECT_EQ(p().liftable.get(), obj("GroupA"));
    EXPECT_FALSE(dd("Cow").rotate);
    run(1);
    EXPECT_NEAR(localY("Cow"), 5, 1e-4f);
}

TEST_F(Lift, OtherCollidersAndAZoneWithoutThePickNowTagLiftNothing) {
    // The crate has the same behaviours as the other pick-ups and differs by its tag. The cow is
    // liftable in other tests, so its refusal below comes from the zone's own tag.
    zone->onTriggerStay(col("Crate"));
    EXPECT_FALSE(p().lifted);
    obj("LiftZone")->setTag("Untagged");
    zone->onTriggerStay(col("Cow"));
    EXPECT_FALSE(p().lifted);
}

TEST_F(Lift, LeavingTheZoneSinksItBackToWhereItStood) {
    zone->onTriggerStay(col("Cow"));
    run(2);
    // Two seconds at 3 units a second lift the cow from 5 to 11.
    ASSERT_NEAR(localY("Cow"), 11, 0.2f);
    zone->onTriggerExit(col("Cow"));
    EXPECT_FALSE(p().lifted);
    EXPECT_FALSE(p().liftable);
    EXPECT_FALSE(dd("Cow").rotate);
    // The 6 units down take 2.4 seconds at 2.5 a second. After 2.3 seconds the cow is still near
    // 5.25, and the 0.3 seconds that follow carry it past the end of the way.
    run(2.3f);
    EXPECT_GT(localY("Cow"), 5.1f) << "sinking at 2.5 units a second";
    run(0.3f);
    EXPECT_NEAR(localY("Cow"), 5, 1e-3f);
    zone->onTriggerStay(col("Cow"));
    EXPECT_TRUE(p().lifted) << "it can be lifted again at once";
}

TEST_F(Lift, AStandingObjectLeavingTheZoneClearsTheLiftButTheRisingOneKeepsRising) {
    zone->onTriggerStay(col("GroupA"));
    run(1);
    // The exit clears lifted whichever collider leaves, but the group's own rise and spin run on
    // without the flag.
    zone->onTriggerExit(col("Cow"));
    EXPECT_FALSE(p().lifted);
    EXPECT_TRUE(dd("GroupA").rotate);
    float y = localY("GroupA");
    run(1);
    // A second of rising adds about 3 units; 2.5 leaves room for frame steps.
    EXPECT_GT(localY("GroupA"), y + 2.5f);
    capture->onTriggerEnter(col("GroupA"));
    EXPECT_TRUE(active("GroupA")) << "not capturable while nothing counts as lifted";
}

TEST_F(Lift, ACaptureDeliversOnePickUp) {
    setHealth(0.5f);
    zone->onTriggerStay(col("GroupA"));
    capture->onTriggerEnter(col("GroupA"));
    EXPECT_FALSE(active("GroupA"));
    EXPECT_FALSE(obj("GroupA/MapIcon")->getBehaviour<sky::MapIcon>()->visible);
    EXPECT_TRUE(active("Map"));
    EXPECT_FALSE(p().lifted);
    EXPECT_FALSE(p().liftable);
    EXPECT_TRUE(obj("CaptureSound")->getBehaviour<sky::AudioSource>()->isPlaying());
    EXPECT_TRUE(active("pause_button/Captured"));
    EXPECT_TRUE(active("CaptureZone/Flash"));
    EXPECT_EQ(gm().totalPickUps, 3) << "a group of two counts as one";
    EXPECT_FLOAT_EQ(health(), 0.7f);
}

TEST_F(Lift, APickUpAlreadyInTheCaptureZoneIsTakenWhenItIsLiftedThere) {
    // Lifted off to the side it bobs at the top of the lift zone, lifted and dropped by
    // turns; the craft moves over it and it comes into the capture zone on a dropping frame.
    zone->onTriggerStay(col("GroupA"));
    // Leaving straight after the lift gives the dropping frame: the group is still there but
    // lifted is false, so neither entering nor staying in the capture zone takes it.
    zone->onTriggerExit(col("GroupA"));
    ASSERT_FALSE(p().lifted);
    capture->onTriggerEnter(col("GroupA"));
    capture->onTriggerStay(col("GroupA"));
    ASSERT_TRUE(active("GroupA")) << "nothing counts as lifted yet";
    zone->onTriggerStay(col("GroupA")); // lifted again, inside the capture zone
    capture->onTriggerStay(col("Cow"));
    EXPECT_TRUE(active("Cow")) << "only the one being lifted is taken by staying";
    capture->onTriggerStay(col("GroupA"));
    EXPECT_FALSE(active("GroupA"));
    EXPECT_FALSE(p().lifted);
    EXPECT_EQ(gm().totalPickUps, 3);
    // The group is gone and lifted is cleared, so a further stay call must not lower the count
    // again.
    capture->onTriggerStay(col("GroupA"));
    EXPECT_EQ(gm().totalPickUps, 3) << "taken once";
}

TEST_F(Lift, ACaptureWithNothingLiftedIsIgnored) {
    capture->onTriggerEnter(col("Cow"));
    EXPECT_TRUE(active("Cow"));
    EXPECT_EQ(gm().totalPickUps, 4);
}

// The health set before a capture and the health expected after it.
struct Health {
    float before, after;
};
class CaptureHealth : public Lift, public ::testing::WithParamInterface<Health> {};

TEST_P(CaptureHealth, GainsATenthAndAHalfOnlyUpToFull) {
    setHealth(GetParam().before);
    zone->onTriggerStay(col("Cow"));
    capture->onTriggerEnter(col("Cow"));
    EXPECT_NEAR(health(), GetParam().after, 1e-5f);
}

// A capture adds 0.2 only if the sum stays within 1. From 0.8 it reaches 1, but from 0.9 it would
// be 1.1, so nothing is added and health stays at 0.9 instead of being cut to 1.
INSTANTIATE_TEST_SUITE_P(Table, CaptureHealth,
                         ::testing::Values(Health{0, 0.2f}, Health{0.8f, 1}, Health{0.9f, 0.9f},
                                           Health{1, 1}));

TEST_F(Lift, ACaptureWhilePausedLeavesTheMinimapHidden) {
    gm().pause = true;
    zone->onTriggerStay(col("Cow"));
    capture->onTriggerEnter(col("Cow"));
    EXPECT_FALSE(active("Map"));
}

TEST_F(Lift, TheLastCaptureWinsTheLevel) {
    // With one pick-up left, a single capture brings the count to zero. The level is completed in
    // that call; its screen is looked for after 3.1 seconds.
    gm().totalPickUps = 1;
    zone->onTriggerStay(col("Cow"));
    capture->onTriggerEnter(col("Cow"));
    EXPECT_TRUE(gm().level_completed);
    EXPECT_FALSE(active("HeliUI"));
    run(3.1f);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
}

TEST_F(Lift, TheLiftModeToggleSwitchesTheEffectSoundAndDropsTheLiftedObject) {
    // The body in use decides which of the two effects the toggle switches.
    const char* fx = p().currentBody == 1 ? "Heli/P2" : "Heli/P";
    p().ParticlesOnOff();
    EXPECT_TRUE(active(fx));
    EXPECT_TRUE(obj("WaveSound")->getBehaviour<sky::AudioSource>()->isPlaying());
    zone->onTriggerStay(col("Cow"));
    run(1);
    p().ParticlesOnOff();
    EXPECT_FALSE(active(fx));
    EXPECT_FALSE(obj("WaveSound")->getBehaviour<sky::AudioSource>()->isPlaying());
    EXPECT_FALSE(p().lifted);
    // One second of lifting raised the cow 3 units, which take 1.2 seconds to sink at 2.5 a
    // second.
    run(1.5f);
    EXPECT_NEAR(localY("Cow"), 5, 1e-3f);
}

TEST_F(Lift, TheZoneIsTaggedForLiftingOnlyWhileTheEffectIsOn) {
    auto& tagger = obj("LiftZone")->addBehaviour<LiftModeTag>();
    tagger.effects = {sky::Ref<sky::SceneObject>(obj("Heli/P")), sky::Ref<sky::SceneObject>(obj("Heli/P2"))};
    // The tag follows the effects in a frame, not in the toggle call, so a frame is run before
    // either check.
    engine.frame(kFrame);
    EXPECT_EQ(obj("LiftZone")->tag(), "Untagged");
    p().ParticlesOnOff();
    engine.frame(kFrame);
    EXPECT_EQ(obj("LiftZone")->tag(), "PickNow");
}

TEST_F(Lift, DropItLetsTheObjectFallByPhysics) {
    zone->onTriggerStay(col("Cow"));
    obj("Cow")->addBehaviour<DropIt>().Drop(obj("Cow"));
    EXPECT_FALSE(p().lifted);
    // No tween may be left on the cow, or it would go on setting the height against the physics.
    // pickUp describes no Rigidbody, so the one found below was added later.
    EXPECT_EQ(engine.tweens().count(*obj("Cow")), 0);
    EXPECT_NE(obj("Cow")->getBehaviour<sky::Rigidbody>(), nullptr);
}
