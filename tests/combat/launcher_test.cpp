// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <cmath>

#include "combat_fixture.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

using namespace Aerokit::Weapons;
using combat_test::CombatTest;

namespace {

// Checks when a weapon launcher lets a shot go and what leaves it: the spacing of held fire, the
// magazine and its reload, spread, launch points, inherited velocity, switching between launchers,
// and the aiming ray with its crosshair. Firing tests call Shoot or the controller by hand and
// step the engine between shots, since even at fire rate 0 the next shot needs a later time. Shots
// are read from Ammo where no projectile template is given, and from objects tagged Projectile
// where the projectiles themselves matter.
struct FireRateCase {
    float fireRate;
    float seconds;
    int expectedShots; // held fire at 60 frames a second
};

class FireRate : public CombatTest, public testing::WithParamInterface<FireRateCase> {};

// Held fire leaves at most one shot per twice the fire rate, and as soon as it may.
TEST_P(FireRate, ShotsAreAtLeastTwiceTheRateApart) {
    const FireRateCase c = GetParam();
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle);
    l.FireRate = c.fireRate;
    l.InfinityAmmo = false;
    // So large a magazine cannot run dry here, so no reload disturbs the spacing being measured.
    l.Ammo = l.AmmoMax = 100000;
    engine.frame(kFrame);
    std::vector<float> times;
    for (float t = 0; t < c.seconds; t += kFrame) {
        int before = l.Ammo;
        l.Shoot();
        // Shoot may refuse, so only a drop in Ammo counts as a shot. Its time is taken before the
        // engine moves on.
        if (l.Ammo < before) times.push_back(engine.time().time);
        engine.frame(kFrame);
    }
    EXPECT_NEAR(static_cast<int>(times.size()), c.expectedShots, 1);
    for (size_t i = 1; i < times.size(); ++i) {
        float gap = times[i] - times[i - 1];
        EXPECT_GT(gap, 2 * c.fireRate - 1e-4f) << "shot " << i;
        // Shoot is called once a frame, so a shot can come up to one frame after the wait is over,
        // but no later.
        EXPECT_LE(gap, 2 * c.fireRate + kFrame + 1e-3f) << "shot " << i;
    }
}

// The counts follow from whole frames. At rate 0.1 a gap must exceed 0.2 seconds, or 12 frames, so
// shots fall on frames 0, 13, 26, 39 and 52 of 60, which makes 5. At 0.05 the step is 7 frames and
// gives 9; at 0 each of the 30 frames has its shot. Rounding can shift a step by a frame, hence
// the tolerance of 1.
INSTANTIATE_TEST_SUITE_P(Table, FireRate,
                         testing::Values(FireRateCase{0.1f, 1.0f, 5}, FireRateCase{0.05f, 1.0f, 9},
                                         FireRateCase{0.25f, 2.0f, 4}, FireRateCase{0.f, 0.5f, 30}));

struct MagazineCase {
    int ammoMax;
    float reloadTime;
};

class Magazine : public CombatTest, public testing::WithParamInterface<MagazineCase> {};

// A full magazine empties shot by shot, the reload runs for its time with its progress
// falling from 1 to 0 while no shot leaves, and the magazine is full again.
TEST_P(Magazine, EmptiesReloadsForItsTimeAndRefills) {
    const MagazineCase c = GetParam();
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle);
    l.FireRate = 0;
    l.Ammo = l.AmmoMax = c.ammoMax;
    l.ReloadTime = c.reloadTime;
    l.OnActive = true;
    engine.frame(kFrame);
    int shots = 0;
    // The bound of 1000 ends the loop if Ammo never falls. With a frame between calls at fire rate
    // 0 no call is refused, so the calls add up to the magazine.
    while (l.Ammo > 0 && shots < 1000) {
        l.Shoot();
        ++shots;
        engine.frame(kFrame);
    }
    EXPECT_EQ(shots, c.ammoMax);
    ASSERT_TRUE(l.Reloading);
    const float start = engine.time().time;
    float last = 2;
    // The extra second ends the loop if a reload never finishes; the checks after it then fail
    // instead of the test hanging.
    while (l.Reloading && engine.time().time < start + c.reloadTime + 1) {
        EXPECT_LE(l.ReloadingProcess, last + 1e-5f);
        EXPECT_GE(l.ReloadingProcess, 0.f);
        last = l.ReloadingProcess;
        l.Shoot();
        EXPECT_EQ(l.Ammo, 0) << "no shot leaves during a reload";
        engine.frame(kFrame);
    }
    // Both ends of the reload are seen only at frame steps, so the measured time may be off by up
    // to two frames.
    EXPECT_NEAR(engine.time().time - start, c.reloadTime, 2 * kFrame);
    EXPECT_FALSE(l.Reloading);
    EXPECT_EQ(l.Ammo, c.ammoMax);
}

INSTANTIATE_TEST_SUITE_P(Table, Magazine,
                         testing::Values(MagazineCase{10, 1.0f}, MagazineCase{3, 0.5f},
                                         MagazineCase{40, 2.5f}));

TEST_F(CombatTest, InfiniteAmmoFiresOnButEveryShotStartsAReloadThatDropsTheLock) {
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle);
    l.InfinityAmmo = true;
    l.FireRate = 0;
    l.OnActive = true;
    engine.frame(kFrame);
    auto& enemy = target("Enemy", {0, 0, 30});
    l.target = &enemy;
    l.Shoot();
    engine.frame(kFrame);
    EXPECT_TRUE(l.Reloading);
    EXPECT_FALSE(l.target) << "a reload unlocks";
    l.Shoot();
    // A fresh launcher holds 10 rounds, so two ordinary shots would leave 8. With infinite
    // ammunition the count does not go down one by one and reads 0 here.
    EXPECT_EQ(l.Ammo, 0) << "infinite ammunition shoots regardless of the reload";
}

class Spread : public CombatTest, public testing::WithParamInterface<float> {};

// Each projectile leaves along the launcher's forward axis plus a random part of at most
// Spread / 100 per axis.
TEST_P(Spread, ProjectilesStayInsideTheSpreadCone) {
    const float spread = GetParam();
    ASSERT_NE(defineBullet("Ball"), nullptr);
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle, "Ball");
    l.Spread = spread;
    l.NumBullet = 40;
    l.FireRate = 0;
    engine.frame(kFrame);
    l.Shoot();
    auto copies = engine.findAllWithTag("Projectile");
    ASSERT_EQ(copies.size(), 40u);
    const float k = spread / 100.f;
    // The direction is (0, 0, 1) plus at most k on each axis, so the steepest slope is k sideways
    // over 1 - k forward: for spread 10 that is 0.1 / 0.9 = 0.111. Scaling to unit length leaves
    // the ratio as it is.
    const float bound = k / (1 - k) + 1e-4f;
    float widest = 0;
    for (sky::SceneObject* c : copies) {
        sky::Vec3 f = c->transform().forward();
        ASSERT_GT(f.z, 0.f);
        EXPECT_LE(std::fabs(f.x / f.z), bound);
        EXPECT_LE(std::fabs(f.y / f.z), bound);
        widest = std::max({widest, std::fabs(f.x), std::fabs(f.y)});
    }
    // A launcher that ignored Spread would pass the bounds above too. At spread 10 at least one of
    // the 80 sideways parts of the 40 projectiles has to exceed 0.02.
    if (spread == 0)
        EXPECT_LT(widest, 1e-5f);
    else
        EXPECT_GT(widest, k * 0.2f) << "the spread is used, not just bounded";
}

INSTANTIATE_TEST_SUITE_P(Table, Spread, testing::Values(0.f, 1.f, 10.f));

TEST_F(CombatTest, LaunchPointsAreUsedInTurn) {
    ASSERT_NE(defineBullet("Ball"), nullptr);
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle, "Ball");
    l.FireRate = 0;
    l.Spread = 0;
    for (int i = 0; i < 3; ++i) {
        auto& p = engine.createObject("Point" + std::to_string(i), &vehicle);
        p.transform().setLocalPosition({static_cast<float>(i) * 10, 0, 0});
        l.MissileOuter.emplace_back(&p);
    }
    engine.frame(kFrame);
    std::vector<float> xs;
    for (int shot = 0; shot < 4; ++shot) {
        size_t before = engine.findAllWithTag("Projectile").size();
        l.Shoot();
        auto all = engine.findAllWithTag("Projectile");
        ASSERT_EQ(all.size(), before + 1);
        // Relies on the newest projectile being last in the list, and reads its place before a
        // frame can move it.
        xs.push_back(all.back()->transform().position().x);
        engine.frame(kFrame);
    }
    EXPECT_THAT(xs, testing::ElementsAre(0.f, 10.f, 20.f, 0.f));
}

TEST_F(CombatTest, SwitchingWrapsAndKeepsOneLauncherActive) {
    auto& vehicle = engine.createObject("Vehicle");
    vehicle.setActive(false);
    auto& wc = vehicle.addBehaviour<WeaponController>();
    for (int i = 0; i < 3; ++i)
        launcher(vehicle);
    int changes = 0;
    wc.OnChangeCurrentWeapon.add(this, [&] { ++changes; });
    vehicle.setActive(true);
    engine.frame(kFrame);
    ASSERT_EQ(wc.Weapons.size(), 3u);
    auto active = [&] {
        std::vector<int> on;
        for (size_t i = 0; i < wc.Weapons.size(); ++i)
            if (wc.Weapons[i]->OnActive) on.push_back(static_cast<int>(i));
        return on;
    };
    EXPECT_THAT(active(), testing::ElementsAre(0));
    // Activating the controller may already have raised the event, so the count starts afresh for
    // the two switches.
    changes = 0;
    // Down from 0 wraps to the last launcher, 2, and Up from 2 wraps back to 0.
    wc.ApplyPhysicActions({ActionCode::WeaponSwitchDown});
    EXPECT_EQ(wc.CurrentWeapon, 2);
    EXPECT_THAT(active(), testing::ElementsAre(2));
    wc.ApplyPhysicActions({ActionCode::WeaponSwitchUp});
    EXPECT_EQ(wc.CurrentWeapon, 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(wc.Weapons[0]->TargetTag, std::vector<std::string>{"Enemy"})
        << "the controller hands out its tags";
    // Fire goes to the selected launcher only.
    wc.Weapons[1]->FireRate = 0;
    int before = wc.Weapons[1]->Ammo;
    wc.SwitchWeapon(1);
    wc.ApplyPhysicActions({ActionCode::WeaponFire, ActionCode::GunTurmPressed});
    EXPECT_EQ(wc.Weapons[1]->Ammo, before - 1);
    wc.LaunchWeapon(7); // outside the list: nothing
    // LaunchWeapon with an index also selects that index. Launcher 1 was current before; 7 matches
    // none, so callers of GetCurrentWeapon must expect null.
    EXPECT_EQ(wc.GetCurrentWeapon(), nullptr);
}

// A launcher with no projectile, or one naming a template that does not exist: the scene
// is told once, and the shot still counts.
TEST_F(CombatTest, LauncherWithoutTemplateSaysSoAndStillCountsShots) {
    auto& vehicle = engine.createObject("Vehicle");
    auto& none = launcher(vehicle);
    auto& bad = launcher(vehicle, "NoSuchProjectile");
    none.FireRate = bad.FireRate = 0;
    engine.frame(kFrame);
    EXPECT_TRUE(logged("WeaponLauncher: Vehicle/Launcher has no projectile template"));
    EXPECT_TRUE(logged("WeaponLauncher: Vehicle/Launcher: no template \"NoSuchProjectile\""));
    none.Shoot();
    bad.Shoot();
    EXPECT_EQ(none.Ammo, 9);
    EXPECT_EQ(bad.Ammo, 9);
}

TEST_F(CombatTest, RigidBodyProjectileStartsWithTheOwnersVelocity) {
    // The empty mover leaves the projectile's motion to its rigid body, so no other behaviour sets
    // its speed.
    ASSERT_NE(defineBullet("Ball", sky::Json()), nullptr);
    auto& vehicle = engine.createObject("Vehicle");
    auto& body = vehicle.addBehaviour<sky::Rigidbody>();
    body.useGravity = false;
    vehicle.addBehaviour<sky::BoxCollider>();
    auto& l = launcher(vehicle, "Ball");
    l.RigidbodyProjectile = true;
    l.ForceShoot = 0;
    l.FireRate = 0;
    l.Spread = 0;
    engine.frame(kFrame);
    // Set right before the shot, so no physics step changes it in between. With ForceShoot 0 the
    // inherited 12 is the whole velocity.
    body.setVelocity({12, 0, 0});
    l.Shoot();
    auto all = engine.findAllWithTag("Projectile");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0]->getBehaviour<sky::Rigidbody>()->velocity().x, 12, 1e-3);
}

} // namespace

namespace {

// The crosshair's quad drawn this frame (the only overlay texture of the scene).
const sky::UiQuad* crosshairQuad(sky::Engine& e) {
    const sky::UiQuad* found = nullptr;
    for (const sky::UiQuad& q : e.ui().drawList())
        if (q.p1.x > q.p0.x) found = &q;
    return found;
}

} // namespace

// An aim point high in the view puts the crosshair at the lower edge of the HUD's top
// band (the countdown's), not over it; a low one is drawn where it projects.
TEST_F(CombatTest, TheCrosshairKeepsOutOfTheTopBand) {
    auto& cam = engine.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addBehaviour<sky::Camera>().fieldOfView = 60;
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle);
    l.ShowCrosshair = true;
    l.CrosshairTexture = "crosshair";
    l.MaxAimRange = 100;
    l.OnActive = true;
    const float band = 72;
    for (float pitch : {0.f, -25.f}) { // level, then 25 degrees nose up
        l.transform().setLocalEulerAngles(sky::Vec3(pitch, 0, 0));
        for (float b : {0.f, band}) {
            l.CrosshairTopBand = b;
            run(2); // the crosshair eases to its aim point
            const sky::UiQuad* q = crosshairQuad(engine);
            ASSERT_NE(q, nullptr);
            // The band is in HUD units, and the screen scale turns it into the units of the quad.
            // Since y grows downwards, a top greater than the limit lies below the band.
            const float top = q->p0.y, limit = band * engine.ui().screenScale();
            if (pitch == 0)
                EXPECT_GT(top, limit) << "band " << b; // low: never moved
            else if (b == 0)
                EXPECT_LT(top, limit) << "high, without a band it covers the top";
            else
                EXPECT_FLOAT_EQ(top, limit) << "high: stopped at the band";
        }
    }
}

// The aiming ray of a seeker without a crosshair serves only its lock: it sees a target
// inside lock range, and one beyond it neither aims nor locks; a crosshair keeps its ray
// of the whole aim range.
TEST_F(CombatTest, ALauncherWithoutCrosshairAimsOnlyAtTargetsInLockRange) {
    struct Case {
        const char* what;
        float targetZ;
        bool crosshair;
        bool aims, locks;
    };
    const Case cases[] = {
        {"in lock range", 30, false, true, true},
        {"beyond lock range", 80, false, false, false},
        {"beyond lock range, with a crosshair", 80, true, true, false},
    };
    defineBullet("Shot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty scene, so the enemy of the case before cannot be aimed
        // at.
        for (sky::SceneObject* o : engine.roots())
            engine.destroy(*o);
        engine.frame(kFrame);
        auto& vehicle = engine.createObject("Vehicle");
        auto& l = launcher(vehicle, "Shot");
        l.Seeker = true;
        // Lock range 50 lies between the enemies at 30 and 80, and TimeToLock 0 lets a lock follow
        // within the half second run.
        l.SeekerDistance = l.DistanceLock = 50;
        l.TimeToLock = 0;
        l.TargetTag = {"Enemy"};
        l.ShowCrosshair = c.crosshair;
        l.OnActive = true;
        auto& enemy = target("Enemy", {0, 0, c.targetZ});
        run(0.5f);
        EXPECT_EQ(l.AimObject.get() == &enemy, c.aims);
        EXPECT_EQ(l.target.get() == &enemy, c.locks);
        // Only the second case gets here: the enemy at 80 is out of reach, so the aim point stays
        // 50 units ahead on the axis.
        if (!c.aims) {
            EXPECT_NEAR(l.AimPoint.z, l.DistanceLock, 1e-2f) << "aimed at the end of a ray of lock range";
        }
    }
}
