// SPDX-License-Identifier: MIT
// The enemy gunner on its patrol group riding a pursuer: range, aim, damage, the shot
// cycle, and the hand-back to the chase once the craft gets away.
#include "level_play/game_layers.h"
#include "level_play/play_fixture.h"
#include "missions/projectile_shooter.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/waypoint_path_mover.h"

using namespace skylift;
using namespace skylift::testing;
using sky::Json;
using sky::Vec3;

namespace {

// Carrier (agent off) > holder (patrol) > gunner (at the origin) > gun > MuzzleFlash.
Json carrier(bool withAnimator = true) {
    // The gun field holds the full scene path, so renaming any object from Car down to Gun breaks
    // the lookup. MuzzleFlash starts inactive, so finding it active later shows that a shot cycle
    // switched it on.
    Json gunner = {
        {"name", "Gunner"},
        {"behaviours", {{{"class", "projectileShooter"}, {"fields", {{"gun", "Car/Group/Gunner/Gun"}}}}}},
        {"children",
         {{{"name", "Gun"},
           {"position", {0, 1.5, 0}},
           {"children", {{{"name", "MuzzleFlash"}, {"active", false}}}}}}}};
    if (withAnimator)
        gunner["behaviours"].push_back({{"class", "Animator"}, {"fields", {{"pose", "character"}}}});
    // The agent starts disabled and the patrol enabled. The hand-back test relies on this: an
    // enabled agent can then only mean that the chase was resumed.
    return {{"name", "Car"},
            {"behaviours", {{{"class", "NavMeshAgent"}, {"enabled", false}}}},
            {"children",
             {{{"name", "Group"},
               {"behaviours",
                {{{"class", "WaypointPathMover"},
                  {"fields", {{"points", {{0, 0, 0}, {0, 0, 4}}}, {"speed", 0.5}}}}}},
               {"children", {gunner}}}}}};
}

// A test calls build() first, since it fills g and gives the craft its collider, then
// startLevel(), then places the craft. Fields such as startNow are set between build() and
// startLevel().
struct Gunner : PlayFixture {
    projectileShooter* g = nullptr;
    // Objects in extra join the same scene, which is how a test puts scenery between gun and
    // craft. Each call looks g up again, so a test that clears the scene must rebuild before using
    // it.
    void build(Json extra = Json::array(), bool withAnimator = true) {
        Json objects = {carrier(withAnimator),
                        {{"name", "Ground"},
                         {"layer", skylift::layers::Ground},
                         {"position", {0, -0.5, 0}},
                         {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"size", {400, 1, 400}}}}}}}},
                        {{"name", "BulletHitEffect"}, {"behaviours", {{{"class", "ParticleSystem"}}}}},
                        {{"name", "EnemyBulletSound"},
                         {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "enemy_shot"}}}}}}}};
        for (auto& e : extra)
            objects.push_back(e);
        std::string err;
        // A failed ASSERT returns from this helper only, not from the calling test, and g is then
        // not set for the new scene.
        ASSERT_TRUE(engine.scenes().buildJson(
            Json{{"settings", {{"navigation", {{"walkableLayers", {skylift::layers::Ground}}}}}},
                 {"objects", objects}},
            "gunner.json", err))
            << err;
        load(6);
        // Heli is not among the objects listed above, so its collider can only be added once
        // load() has run.
        auto& box = obj("Heli")->addBehaviour<sky::BoxCollider>();
        box.size = Vec3(2.4f, 2.4f, 4.f);
        g = obj("Car/Group/Gunner")->getBehaviour<projectileShooter>();
    }
    void craftAt(Vec3 p) {
        obj("Heli")->transform().setPosition(p);
        obj("Heli")->getBehaviour<sky::Rigidbody>()->setKinematic(true); // exactly where it is put
    }
    // Counts the shots present now, not the total fired: prototypes and destroyed objects are
    // skipped, so the number falls again as shots expire.
    int shots() {
        int n = 0;
        for (auto* o : engine.allObjects())
            if (!o->isPrototype() && !o->destroyed() && o->name() == "Projectile") ++n;
        return n;
    }
    sky::WaypointPathMover& patrol() { return *obj("Car/Group")->getBehaviour<sky::WaypointPathMover>(); }
};

} // namespace

TEST_F(Gunner, InRangeAtSeventyFiveOrLessOrWhenStartedNow) {
    struct Case {
        const char* name;
        float distance;
        bool startNow;
        bool inRange;
    } cases[] = {{"75.0 counts as in range", 75.f, false, true},
                 {"75.1 is out", 75.1f, false, false},
                 {"far, started now", 300.f, true, true}};
    // Every case gets a fresh scene, because once and checkChase set by one case would otherwise
    // carry over into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearScene();
        build();
        g->startNow = c.startNow;
        startLevel();
        craftAt({c.distance, 0, 0});
        // The patrol is stopped and the group put back at the origin so that the distance is
        // exact. A drift of only 0.5 along z would turn 75 into 75.0017 and push the boundary case
        // out of range.
        obj("Car/Group")->getBehaviour<sky::WaypointPathMover>()->paused = true;
        obj("Car/Group")->transform().setLocalPosition(Vec3(0));
        engine.frame(kFrame);
        // The distance is taken from the gunner's origin, not from the gun: the gun sits 1.5
        // higher and would give 75.015, outside this tolerance. It is still measured as 300 when
        // startNow overrides the range.
        EXPECT_NEAR(g->dist, c.distance, 1e-3f);
        EXPECT_EQ(g->once, c.inRange);
        EXPECT_EQ(g->checkChase, c.inRange);
        EXPECT_EQ(g->ikVari, c.inRange) << "a shot cycle runs";
        EXPECT_EQ(obj("Car/Group/Gunner")->getBehaviour<sky::Animator>()->getBool("GunPlay"), c.inRange);
    }
}

TEST_F(Gunner, NothingBeforeTheLevelStarts) {
    build();
    // Well inside 75, so the level not having started is all that holds the gunner back.
    craftAt({10, 0, 0});
    run(1);
    EXPECT_FALSE(g->once);
    EXPECT_EQ(shots(), 0);
}

TEST_F(Gunner, AimsAtTheCraftAndEachShotThatReachesItCostsOneHundredth) {
    build();
    patrol().paused = true;
    startLevel();
    // A 30-40-50 triangle: 50 away, so in range, and high enough to tell the gunner's level turn
    // from the gun's upward aim.
    craftAt({30, 40, 0});
    setHealth(1);
    engine.frame(kFrame); // the cycle starts: aim, muzzle flash, the shot next frame
    Vec3 f = obj("Car/Group/Gunner")->transform().forward();
    // Only the heading follows the craft. Tilting the whole body at it would bring the x part of
    // forward down to about 0.6.
    EXPECT_GT(glm::dot(f, Vec3(1, 0, 0)), 0.999f) << "turned upright to face the craft";
    Vec3 want = glm::normalize(Vec3(30, 40, 0) - obj("Car/Group/Gunner/Gun")->transform().position());
    EXPECT_GT(glm::dot(obj("Car/Group/Gunner/Gun")->transform().forward(), want), 0.999f)
        << "the gun aims at it";
    EXPECT_TRUE(active("Car/Group/Gunner/Gun/MuzzleFlash"));
    engine.frame(kFrame);
    // Health drops in the frame of the shot. At speed 80 the projectile would need about 0.6 s to
    // cover the 49 units, so the damage does not wait for it to arrive.
    EXPECT_FLOAT_EQ(health(), 0.99f);
    EXPECT_EQ(shots(), 1);
    auto* shot = g->projectile.get();
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(glm::dot(shot->getBehaviour<sky::Rigidbody>()->velocity(), want), 79.f)
        << "at 80 along the gun";
    run(0.1f);
    EXPECT_FALSE(active("Car/Group/Gunner/Gun/MuzzleFlash"));
    // One shot a cycle: about 2.2 s from one to the next.
    run(2.0f);
    // About 2.1 s after the first shot, just short of the next one; the 0.4 s that follow take it
    // past 2.2 s.
    EXPECT_FLOAT_EQ(health(), 0.99f);
    run(0.4f);
    EXPECT_NEAR(health(), 0.98f, 1e-5f);
    // Shots go after 3 s; later ones are made from their parked copies.
    run(6);
    // By now about 8.5 s have passed, with shots near 0, 2.2, 4.4 and 6.6 s: four hits of 0.01
    // leave 0.96. A fifth would come near 8.8 s.
    EXPECT_NEAR(health(), 0.96f, 1e-5f);
    // With 2.2 s between shots and a life of 3 s, a shot overlaps only the one after it, so no
    // more than two exist together.
    EXPECT_LE(shots(), 2);
}

TEST_F(Gunner, SceneryInTheLineOfFireTakesTheShotButTheShotIsStillFired) {
    // The wall spans y from -10 to 50, and the line from gun to craft meets it at a height of
    // about 20, so it blocks the shot fully.
    build({{{"name", "Wall"},
            {"position", {15, 20, 0}},
            {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"size", {1, 60, 60}}}}}}}}});
    patrol().paused = true;
    startLevel();
    craftAt({30, 40, 0});
    setHealth(1);
    run(0.1f);
    EXPECT_FLOAT_EQ(health(), 1.f);
    EXPECT_EQ(shots(), 1);
}

TEST_F(Gunner, AnAlmostEmptyBarGoesBelowZeroAndTheLevelIsLost) {
    build();
    patrol().paused = true;
    startLevel();
    craftAt({30, 40, 0});
    // Less than one hit: 0.005 - 0.01 gives -0.005, so the bar is not clamped before the loss is
    // checked.
    setHealth(0.005f);
    run(0.1f);
    EXPECT_TRUE(gm().game_over);
    EXPECT_LE(health(), 0.f);
}

TEST_F(Gunner, OnceInRangeEscapingBeyondSeventyFiveHandsBackToTheChase) {
    build();
    startLevel();
    // About 54 away, in range; the later move to x = 80 makes it about 82. The first stage is
    // needed because a craft that was never in range does not trigger the hand-back.
    craftAt({50, 20, 0});
    run(0.2f);
    ASSERT_TRUE(g->checkChase);
    craftAt({80, 20, 0});
    run(0.1f);
    EXPECT_FALSE(active("Car/Group")) << "the group is put away";
    EXPECT_TRUE(obj("Car")->getBehaviour<sky::NavMeshAgent>()->enabled()) << "the carrier chases again";
}

TEST_F(Gunner, NeverInRangeItKeepsPatrollingAndBetweenCyclesItResumesThePatrol) {
    build();
    startLevel();
    craftAt({200, 20, 0});
    // Paused by hand so that the check below proves the shooter itself resumes the patrol.
    patrol().paused = true;
    run(1);
    EXPECT_TRUE(active("Car/Group"));
    EXPECT_FALSE(g->checkChase);
    EXPECT_FALSE(patrol().paused) << "resumed";
    EXPECT_FALSE(obj("Car")->getBehaviour<sky::NavMeshAgent>()->enabled());
    EXPECT_FALSE(obj("Car/Group/Gunner")->getBehaviour<sky::Animator>()->getBool("GunPlay"));
    // At speed 0.5 one second covers about 0.5 towards the point at z = 4; the margin allows for
    // the frames before the patrol resumes.
    EXPECT_GT(obj("Car/Group")->transform().localPosition().z, 0.3f) << "walking its patrol";
}

TEST_F(Gunner, WithoutAnAnimatorItSaysSoAndStillShoots) {
    // Neither the shot nor its damage may depend on the animation; the missing Animator is only
    // logged.
    build({}, false);
    patrol().paused = true;
    startLevel();
    craftAt({30, 40, 0});
    setHealth(1);
    run(0.1f);
    EXPECT_TRUE(logged("projectileShooter: Car/Group/Gunner has no animator"));
    EXPECT_FLOAT_EQ(health(), 0.99f);
}
