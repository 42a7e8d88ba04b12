#include <gmock/gmock.h>

#include "aircraft/weapons/ai/ai_look.h"
#include "aircraft/weapons/alarm/weapon_alarm.h"
#include "aircraft/weapons/damage_manager.h"
#include "aircraft/weapons/mover_missile.h"
#include "combat_fixture.h"
#include "platform/engine.h"

using namespace Aerokit::Weapons;
using combat_test::CombatTest;

namespace {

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
    run(1.9f);
    EXPECT_FALSE(l.target) << "no lock before TimeToLock";
    run(0.2f);
    ASSERT_TRUE(l.target);
    EXPECT_EQ(l.target.get(), &near) << "the nearest in the cone";
    (void)far;
    near.transform().setPosition(c.movedTo);
    far.setActive(false);
    run(2 * kFrame);
    EXPECT_EQ(static_cast<bool>(l.target), c.keeps) << c.what;
    if (c.keeps) return;
    near.transform().setPosition({5, 0, 60});
    run(1.8f);
    EXPECT_FALSE(l.target) << "no relock within TimeToLock of the loss";
    run(0.3f);
    EXPECT_EQ(l.target.get(), &near);
}

INSTANTIATE_TEST_SUITE_P(Table, LockOn,
                         testing::Values(LockCase{"still in front", {0, 0, 80}, true},
                                         LockCase{"out of the cone", {60, 0, 20}, false},
                                         LockCase{"behind", {0, 0, -40}, false},
                                         LockCase{"beyond DistanceLock", {0, 0, 210}, false}));

struct MissileTest : CombatTest {
    // A guided missile: 50 units a second, no jitter.
    void SetUp() override {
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
    sky::Ref<sky::SceneObject> m = flying();
    ASSERT_TRUE(m);
    run(0.5f);
    engine.destroy(p);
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
    EXPECT_LE(shots, static_cast<int>(2.5f / (2 * gun->FireRate)) + 1);
    EXPECT_GT(glm::dot(head->transform().forward(), sky::Vec3(0, 0, 1)), 0.95f);
    (void)p;
}

TEST_F(TurretTest, ReselectsItsTargetEveryThreeSecondsAndCancelsTheAlarmWhenDestroyed) {
    auto& p = target("Heli", {0, 0, 100}, "Player");
    auto& alarm = p.addBehaviour<Alarm::WeaponAlarm>();
    std::vector<bool> calls;
    alarm.OnRadarAlarm.add(this, [&](bool on) { calls.push_back(on); });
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
