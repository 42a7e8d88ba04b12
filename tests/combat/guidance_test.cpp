// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include "aircraft/weapons/ai/ai_look.h"
#include "aircraft/weapons/ai/auto_look.h"
#include "aircraft/weapons/alarm/weapon_alarm.h"
#include "aircraft/weapons/damage_manager.h"
#include "aircraft/weapons/mover_missile.h"
#include "combat_fixture.h"
#include "platform/engine.h"

using namespace Aerokit::Weapons;
using combat_test::CombatTest;

namespace {

// Flies guided weapons and turrets through a simulated scene, frame by frame, and checks what they
// aim at, when they fire and whom they warn. LockOn drives a launcher's own seeker, while
// MissileTest hands the launcher a ready target so that only the flight is under test. TurretTest
// builds a head with AILook, a controller and a gun, and the tables for range and turning derive
// from it. Results depend on simulated time, so several runs stop just before and just after the
// moment a rule takes effect.
struct LockCase {
    const char* what;
    sky::Vec3 movedTo; // where the target goes once locked
    bool keeps;
};

class LockOn : public CombatTest, public testing::WithParamInterface<LockCase> {};

// A seeker locks the nearest target in its cone after TimeToLock; a target that leaves the
// cone or the lock distance is dropped at once and cannot be locked again for TimeToLock.
TEST_P(LockOn, AcquiresAfterTimeToLockAndLosesOutsideTheCone) {
    const LockCase c = GetParam();
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle);
    l.Seeker = true;
    l.OnActive = true;
    l.TargetTag = {"Enemy"};
    l.TimeToLock = 2;
    auto& far = target("Far", {0, 0, 120});
    auto& near = target("Near", {5, 0, 60});
    target("Behind", {0, 0, -20});
    // The two runs straddle the 2 second TimeToLock: 1.9 is too early, 1.9 + 0.2 = 2.1 is late
    // enough. A different TimeToLock needs different runs here and below.
    run(1.9f);
    EXPECT_FALSE(l.target) << "no lock before TimeToLock";
    run(0.2f);
    ASSERT_TRUE(l.target);
    EXPECT_EQ(l.target.get(), &near) << "the nearest in the cone";
    (void)far;
    near.transform().setPosition(c.movedTo);
    // Far goes as Near moves; otherwise the seeker would still have a candidate in its cone and
    // the result would not speak for Near alone.
    far.setActive(false);
    run(2 * kFrame);
    EXPECT_EQ(static_cast<bool>(l.target), c.keeps) << c.what;
    if (c.keeps) return;
    // Near is back in its first place, so only the waiting time can hold the lock off. The loss
    // lies at most two frames back: 1.8 seconds more stays under 2, another 0.3 passes it.
    near.transform().setPosition({5, 0, 60});
    run(1.8f);
    EXPECT_FALSE(l.target) << "no relock within TimeToLock of the loss";
    run(0.3f);
    EXPECT_EQ(l.target.get(), &near);
}

// {60, 0, 20} lies about 72 degrees off the forward axis, while {0, 0, 210} is straight ahead and
// only too far. The test does not set DistanceLock, so the last case needs it to be below 210.
INSTANTIATE_TEST_SUITE_P(Table, LockOn,
                         testing::Values(LockCase{"still in front", {0, 0, 80}, true},
                                         LockCase{"out of the cone", {60, 0, 20}, false},
                                         LockCase{"behind", {0, 0, -40}, false},
                                         LockCase{"beyond DistanceLock", {0, 0, 210}, false}));

struct MissileTest : CombatTest {
    // A guided missile: 50 units a second, no jitter.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test fires a missile
        // that was never defined. The 30 damage is what turns 100 health into 70 in the hit tests.
        ASSERT_NE(defineBullet("Missile",
                               {{"class", "MoverMissile"},
                                {"fields",
                                 {{"Speed", 2500},
                                  {"SpeedMax", 2500},
                                  {"Noise", {0, 0, 0}},
                                  {"Damping", 6},
                                  {"LifeTime", 3}}}},
                               {{"class", "Damage"}, {"fields", {{"Damage", 30}}}}),
                  nullptr);
    }
    sky::SceneObject& prey(sky::Vec3 at) {
        auto& o = target("Prey", at, "Player", 100);
        o.addBehaviour<Alarm::WeaponAlarm>();
        // Kinematic, so gravity and impacts do not move it and it stays where the test puts it.
        o.addBehaviour<sky::Rigidbody>().setKinematic(true);
        return o;
    }
    WeaponLauncher& aimedLauncher(sky::SceneObject& at) {
        auto& vehicle = engine.createObject("Turret");
        auto& l = launcher(vehicle, "Missile");
        l.FireRate = 0;
        l.Spread = 0;
        l.target = &at;
        return l;
    }
    sky::SceneObject* flying() { return engine.findWithTag("Projectile"); }
};

TEST_F(MissileTest, ReachesATargetThatMovesAcross) {
    auto& p = prey({0, 0, 40});
    auto& l = aimedLauncher(p);
    auto* alarm = p.getBehaviour<Alarm::WeaponAlarm>();
    engine.frame(kFrame);
    l.Shoot();
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(alarm->rocketOwners.size(), 1u) << "the missile's target hears it coming";
    auto* hp = p.getBehaviour<DamageManager>();
    // Stops at the first loss of health or after 180 frames, 3 seconds at 60 frames a second. At
    // 50 units a second the 40 units take about 0.8 seconds, in which the prey drifts 8 units
    // sideways, so flying straight ahead is not enough.
    for (int i = 0; i < 180 && hp->HP == 100; ++i) {
        p.transform().setPosition(p.transform().position() + sky::Vec3(10 * kFrame, 0, 0));
        engine.frame(kFrame);
    }
    EXPECT_EQ(hp->HP, 70);
    run(2 * kFrame);
    EXPECT_EQ(flying(), nullptr) << "the missile went off on the hit";
    EXPECT_TRUE(alarm->rocketOwners.empty());
}

TEST_F(MissileTest, TargetDestroyedInFlightLeavesAMissileThatFliesOnAndGoesOff) {
    auto& p = prey({0, 0, 200});
    auto& l = aimedLauncher(p);
    engine.frame(kFrame);
    l.Shoot();
    // A Ref turns false once its object is destroyed, so it can still be asked after the missile
    // is gone, which a plain pointer does not allow.
    sky::Ref<sky::SceneObject> m = flying();
    ASSERT_TRUE(m);
    run(0.5f);
    engine.destroy(p);
    // With LifeTime 3 the missile goes off at 2.5 seconds. The runs add up to 0.5 + 1.9 = 2.4,
    // still in flight, and then to 2.6.
    run(1.9f);
    EXPECT_TRUE(m) << "flies on without a target";
    run(0.2f);
    EXPECT_FALSE(m) << "goes off half a second before its life ends";
}

TEST_F(MissileTest, OwnerDestroyedInFlightChangesNothingForTheMissile) {
    auto& p = prey({0, 0, 30});
    auto& l = aimedLauncher(p);
    engine.frame(kFrame);
    l.Shoot();
    // The launcher lives on the turret, so l must not be used from here on. The prey is 30 units
    // away, about 0.6 seconds of flight, well inside the 1.5 that follow.
    engine.destroy(*engine.find("Turret"));
    run(1.5f);
    EXPECT_EQ(p.getBehaviour<DamageManager>()->HP, 70);
}

TEST_F(MissileTest, TargetLeavingTheConeIsDroppedAndItsAlarmStopsAtOnce) {
    auto& p = prey({0, 0, 100});
    auto& l = aimedLauncher(p);
    auto* alarm = p.getBehaviour<Alarm::WeaponAlarm>();
    std::vector<bool> calls;
    alarm->OnRocketAlarm.add(this, [&](bool on) { calls.push_back(on); });
    engine.frame(kFrame);
    l.Shoot();
    l.Shoot(); // fire rate 0 needs a later time: a single missile
    run(0.2f);
    p.transform().setPosition({0, 0, -50});
    run(2 * kFrame);
    auto* mover = flying()->getBehaviour<MoverMissile>();
    EXPECT_FALSE(mover->Target());
    EXPECT_THAT(calls, testing::ElementsAre(true, false));
}

TEST_F(MissileTest, TwoMissilesKeepTheRocketAlarmOnUntilBothAreGone) {
    // At 300 units both missiles stay in flight throughout, so they end only by the destroy calls.
    auto& p = prey({0, 0, 300});
    auto& l = aimedLauncher(p);
    auto* alarm = p.getBehaviour<Alarm::WeaponAlarm>();
    bool on = false;
    alarm->OnRocketAlarm.add(this, [&](bool b) { on = b; });
    engine.frame(kFrame);
    l.Shoot();
    engine.frame(kFrame);
    l.Shoot();
    auto ms = engine.findAllWithTag("Projectile");
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_TRUE(on);
    engine.destroy(*ms[0]);
    engine.frame(kFrame);
    EXPECT_TRUE(on);
    engine.destroy(*ms[1]);
    engine.frame(kFrame);
    EXPECT_FALSE(on);
}

struct TurretTest : CombatTest {
    AI::AILook* look = nullptr;
    WeaponLauncher* gun = nullptr;
    sky::SceneObject* head = nullptr;
    void SetUp() override {
        head = &engine.createObject("Turret");
        // Kept inactive until all is attached, so the behaviours do not start on a head that still
        // lacks its tags, controller or gun.
        head->setActive(false);
        head->transform().setEulerAngles({0, 180, 0}); // facing away at first
        look = &head->addBehaviour<AI::AILook>();
        look->TargetTag = {"Player"};
        head->addBehaviour<WeaponController>();
        gun = &launcher(*head);
        gun->FireRate = 0.1f;
        gun->InfinityAmmo = true;
        head->setActive(true);
    }
    // Recognises a shot by nextFireTime changing across a frame, so two shots in one frame would
    // count as one. A call also moves the simulation on by the given time.
    int shotsOver(float seconds) {
        int shots = 0;
        for (float t = 0; t < seconds; t += kFrame) {
            float before = gun->nextFireTime;
            engine.frame(kFrame);
            if (gun->nextFireTime != before) ++shots;
        }
        return shots;
    }
};

struct RangeCase {
    float distance;
    bool tracks;
};
class TurretRange : public TurretTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(TurretRange, TracksOnlyInsideItsDistance) {
    auto& p = target("Heli", {0, 0, GetParam().distance}, "Player");
    p.addBehaviour<Alarm::WeaponAlarm>();
    // Two frames are too short for the head to come round from its 180 degree start, so the
    // outcome rests on distance and not on facing the target.
    run(2 * kFrame);
    EXPECT_EQ(look->target().get() == &p, GetParam().tracks);
    EXPECT_EQ(p.getBehaviour<Alarm::WeaponAlarm>()->radarOwners.empty(), !GetParam().tracks);
}

INSTANTIATE_TEST_SUITE_P(Table, TurretRange,
                         testing::Values(RangeCase{999, true}, RangeCase{1000, false}, RangeCase{1500, false},
                                         RangeCase{10, true}));

// The brain turns towards its target and calls the launcher every aligned frame; shots
// leave only at the launcher's rate.
TEST_F(TurretTest, TurnsFiresWhenAlignedAtTheLaunchersRate) {
    auto& p = target("Heli", {0, 0, 100}, "Player");
    int early = shotsOver(0.1f);
    EXPECT_EQ(early, 0) << "still facing away";
    int shots = shotsOver(2.5f);
    EXPECT_GT(shots, 5);
    // Shots are at least 2 * 0.1 = 0.2 seconds apart, so 2.5 seconds hold 12 whole gaps and, with
    // the shot that opens the first, at most 13 shots.
    EXPECT_LE(shots, static_cast<int>(2.5f / (2 * gun->FireRate)) + 1);
    EXPECT_GT(glm::dot(head->transform().forward(), sky::Vec3(0, 0, 1)), 0.95f);
    (void)p;
}

struct TurnCase {
    float from, to; // headings in degrees, 0 = +z
    // GoogleTest finds PrintTo by argument-dependent lookup and names the case with it in its
    // output; without it the struct would show as raw bytes.
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }
};
class TurretTurn : public TurretTest, public testing::WithParamInterface<std::tuple<TurnCase, bool>> {};

// The head turns the short way from its heading to the target's, whichever of the two
// quaternions of its rotation it holds, stays level on the way and fires once aligned.
TEST_P(TurretTurn, TakesTheShortWayRoundAcrossTheSeamAndEitherSign) {
    const auto [c, negated] = GetParam();
    sky::Quat q = sky::math::euler(0, c.from, 0);
    // q and -q are the same rotation, but a blend that ignores the sign goes the long way round
    // for one of them.
    head->transform().setRotation(negated ? -q : q);
    const float rad = c.to * sky::math::kDeg2Rad;
    // Heading 0 is +z, so x takes the sine and z the cosine: heading 90 gives (100, 0, 0), heading
    // 300 about (-87, 0, 50).
    target("Heli", {100 * std::sin(rad), 0, 100 * std::cos(rad)}, "Player");
    auto heading = [&] {
        const sky::Vec3 f = head->transform().forward();
        return std::atan2(f.x, f.z) * sky::math::kRad2Deg;
    };
    const float turn = std::fabs(sky::math::deltaAngle(c.from, c.to));
    float widest = 0, lowestUp = 1;
    int shots = 0;
    for (int i = 0; i < 120; ++i) {
        const float before = gun->nextFireTime;
        engine.frame(kFrame);
        if (gun->nextFireTime != before) ++shots;
        widest = std::max(widest, std::fabs(sky::math::deltaAngle(c.from, heading())));
        lowestUp = std::min(lowestUp, head->transform().up().y);
    }
    // From 350 to 15 the short way is 25 degrees, so the limit is 26. The long way would pass 180
    // degrees off the start and show in widest, even if the head ended up right.
    EXPECT_LE(widest, turn + 1) << "swung past the target";
    EXPECT_NEAR(sky::math::deltaAngle(heading(), c.to), 0, 2);
    EXPECT_GT(lowestUp, 0.999f) << "rolled or pitched on the way";
    EXPECT_GT(shots, 3);
}

// The aim-only head blends the same way: its mount faces the target, the head starts at
// the other heading.
TEST_P(TurretTurn, TheAimOnlyHeadTakesTheShortWayToo) {
    const auto [c, negated] = GetParam();
    auto& mount = engine.createObject("Mount");
    mount.setActive(false);
    mount.transform().setPosition({0, 0, -300}); // out of the turret's way
    mount.transform().setEulerAngles({0, c.to, 0});
    auto& headObj = engine.createObject("Head");
    headObj.transform().setParent(&mount.transform(), false);
    sky::Quat q = sky::math::euler(0, c.from, 0);
    // Set after the parent and in world space, so the mount's own heading is not added to c.from.
    headObj.transform().setRotation(negated ? -q : q);
    auto& look = mount.addBehaviour<AI::AutoLook>();
    look.HeadBase = &headObj;
    look.TargetTag = {"Player"};
    mount.setActive(true);
    const float rad = c.to * sky::math::kDeg2Rad;
    target("Heli", {100 * std::sin(rad), 0, -300 + 100 * std::cos(rad)}, "Player");
    const float turn = std::fabs(sky::math::deltaAngle(c.from, c.to));
    float widest = 0, lowestUp = 1;
    for (int i = 0; i < 120; ++i) {
        engine.frame(kFrame);
        const sky::Vec3 f = headObj.transform().forward();
        widest = std::max(
            widest, std::fabs(sky::math::deltaAngle(c.from, std::atan2(f.x, f.z) * sky::math::kRad2Deg)));
        lowestUp = std::min(lowestUp, headObj.transform().up().y);
    }
    const sky::Vec3 f = headObj.transform().forward();
    EXPECT_LE(widest, turn + 1) << "swung past the target";
    EXPECT_NEAR(sky::math::deltaAngle(std::atan2(f.x, f.z) * sky::math::kRad2Deg, c.to), 0, 2);
    EXPECT_GT(lowestUp, 0.999f);
}

// The pairs cross 0 degrees both ways (350 to 15, 15 to 345), cross 180 (181 to 179) and include
// plain turns. Six pairs times two signs make 12 runs of each test.
INSTANTIATE_TEST_SUITE_P(Table, TurretTurn,
                         testing::Combine(testing::Values(TurnCase{270, 300}, TurnCase{350, 15},
                                                          TurnCase{15, 345}, TurnCase{181, 179},
                                                          TurnCase{90, 60}, TurnCase{0, 40}),
                                          testing::Bool()));

TEST_F(TurretTest, ReselectsItsTargetEveryThreeSecondsAndCancelsTheAlarmWhenDestroyed) {
    auto& p = target("Heli", {0, 0, 100}, "Player");
    auto& alarm = p.addBehaviour<Alarm::WeaponAlarm>();
    std::vector<bool> calls;
    alarm.OnRadarAlarm.add(this, [&](bool on) { calls.push_back(on); });
    // Long enough for one reselection at about 3 seconds: the alarm hears the first choice, then
    // the cancel and the same target chosen again. A run beyond 6 seconds would add another pair.
    run(3.2f);
    EXPECT_THAT(calls, testing::ElementsAre(true, false, true));
    engine.destroy(*head);
    engine.frame(kFrame);
    EXPECT_EQ(calls.back(), false);
    EXPECT_TRUE(alarm.radarOwners.empty());
}

TEST_F(TurretTest, NoTargetInRangeMeansNoShotAndNoTrouble) {
    target("Heli", {0, 0, 5000}, "Player");
    EXPECT_EQ(shotsOver(1.0f), 0);
    EXPECT_FALSE(look->target());
}

TEST_F(CombatTest, TurretWithoutWeaponsSaysSo) {
    auto& t = engine.createObject("Tower");
    t.addBehaviour<AI::AILook>();
    engine.frame(kFrame);
    EXPECT_TRUE(logged("AILook: Tower has no WeaponController"));
}

} // namespace
