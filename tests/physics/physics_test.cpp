// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include <cstring>
#include <functional>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/terrain.h"

using namespace sky;

namespace {

// The engine knows layers only as numbers; these tests name a few for reading.
namespace layers {
// Only the numbers reach the engine, either as an object's layer or through layerBit as one bit of
// a query mask.
constexpr int Default = 0, Water = 4, Ground = 8, Player = 9, Enemy = 11, Trigger = 14;
}

// Points at the log of the running fixture between SetUp and TearDown. While it is null, note()
// drops what it is told, so a ContactLog can also live in an engine that nobody listens to.
std::vector<std::string>* gLog = nullptr;

// Writes every contact it receives as "object:kind:other".
class ContactLog : public Behaviour {
  public:
    std::string destroyOnEnter; // object name to destroy when something enters
    void onTriggerEnter(Collider& o) override {
        note("enter", o);
        // The enter is logged before the destroy, so the log shows what caused it. A name that
        // find() no longer knows does nothing.
        if (!destroyOnEnter.empty())
            if (SceneObject* x = engine().find(destroyOnEnter)) engine().destroy(*x);
    }
    void onTriggerStay(Collider& o) override { note("stay", o); }
    void onTriggerExit(Collider& o) override { note("exit", o); }
    void onCollisionEnter(const Collision& c) override {
        note("hit", *c.collider);
        // Kept as a copy so that a test can look at the contact after the step has ended. Each
        // later enter overwrites it.
        lastCollision = c;
    }
    Collision lastCollision;

  private:
    // The first name is the object that holds this ContactLog, the last one the object of the
    // other collider itself, not of the body above it. A log on "zone" entered by a child collider
    // "skid" of "heli" writes "zone:enter:skid".
    void note(const char* kind, Collider& o) {
        if (!gLog) return;
        std::string line = sceneObject().name();
        line.append(":").append(kind).append(":").append(o.sceneObject().name());
        gLog->push_back(std::move(line));
    }
};
SKY_CLASS(ContactLog, r) {
    r.field("destroyOnEnter", &ContactLog::destroyOnEnter);
}

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-cfg");
}

// Holds one engine and the log that its ContactLog behaviours write to. The log is declared before
// the engine, so it is destroyed after it. Tests build objects with box() and ball(), advance with
// step() and read what happened with take().
struct PhysicsTest : testing::Test {
    std::vector<std::string> log;
    Engine engine{quiet()};
    void SetUp() override { gLog = &log; }
    // Runs before the engine member is destroyed, so contacts sent during that teardown are
    // dropped by note().
    void TearDown() override { gLog = nullptr; }

    // Each frame lasts one fixed step, so n counts physics steps as well as frames. The speeds
    // expected in ForceModesScaleByMassAndStep and the fall times in other tests rest on this.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.frame(engine.time().fixedDeltaTime);
    }
    // The size is the full edge length and pos the centre: a size of 2 at the origin spans -1 to
    // 1. No Rigidbody is added, so the box stays put unless the caller adds one.
    SceneObject& box(const std::string& name, Vec3 pos, Vec3 size = Vec3(1), bool trigger = false,
                     int layer = 0) {
        SceneObject& o = engine.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(pos);
        auto& c = o.addBehaviour<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // Returns the body, not the object; callers reach the object through sceneObject(). The mass
    // keeps its default, which the explosion test counts on being 1 kg.
    Rigidbody& ball(const std::string& name, Vec3 pos, float radius = 0.5f, bool gravity = true) {
        SceneObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        o.addBehaviour<SphereCollider>().radius = radius;
        auto& r = o.addBehaviour<Rigidbody>();
        r.useGravity = gravity;
        return r;
    }
    // Hands the lines over and leaves the log empty, so each call sees only what happened since
    // the one before. Calling it without using the result discards old lines.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

} // namespace

// ---- triggers --------------------------------------------------------------------------

TEST_F(PhysicsTest, KinematicBodyPassingThroughATriggerEntersStaysAndExitsInOrder) {
    box("zone", Vec3(0), Vec3(2), true).addBehaviour<ContactLog>();
    Rigidbody& r = ball("heli", Vec3(-5, 0, 0));
    r.setKinematic(true);
    r.sceneObject().addBehaviour<ContactLog>();
    std::vector<std::string> seen;
    for (int i = 0; i <= 20; ++i) {
        // 21 poses, 0.5 apart, from x = -5 to 5. The zone reaches 1 to each side and the ball 0.5,
        // so they first touch at i = 7 (x = -1.5) and last at i = 13 (x = 1.5). The steps are much
        // shorter than the zone is wide, so the ball can't jump over it.
        r.transform().setPosition(Vec3(-5.f + 0.5f * static_cast<float>(i), 0, 0));
        step();
        // The heli logs its own side as "heli:..." in the same steps. Only lines that begin with
        // "zone:" are kept, which leaves one clear sequence to check.
        for (auto& e : take())
            if (e.rfind("zone:", 0) == 0) seen.push_back(e);
    }
    // In from x = -1.5 (touching the zone's face), out after x = 1.5.
    ASSERT_GE(seen.size(), 3u);
    // With at least three lines guaranteed above, front() and back() are valid and the loop below
    // has at least one stay to look at.
    EXPECT_EQ(seen.front(), "zone:enter:heli");
    EXPECT_EQ(seen.back(), "zone:exit:heli");
    for (size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], "zone:stay:heli") << i;
    EXPECT_EQ(r.transform().position(), Vec3(5, 0, 0)) << "kinematic bodies keep the pose they are given";
}

TEST_F(PhysicsTest, BothSidesAndTheBodyObjectOfAChildColliderHearTheTrigger) {
    // The zone reaches 2 metres from the origin, so the heli at y = 10 starts well outside it. The
    // skid has a collider but no body of its own; it belongs to the body on its parent.
    box("zone", Vec3(0), Vec3(4), true).addBehaviour<ContactLog>();
    SceneObject& heli = engine.createObject("heli");
    heli.transform().setPosition(Vec3(0, 10, 0));
    heli.addBehaviour<ContactLog>();
    heli.addBehaviour<Rigidbody>().setKinematic(true);
    SceneObject& skid = engine.createObject("skid", &heli);
    skid.addBehaviour<BoxCollider>();
    skid.addBehaviour<ContactLog>();
    step();
    EXPECT_TRUE(take().empty());
    heli.transform().setPosition(Vec3(0));
    step();
    auto got = take();
    // Sorted because this test asks who hears the trigger, not in which order. The zone hears
    // once, naming the skid, while both the skid and the heli that carries the body hear about the
    // zone.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"heli:enter:zone", "skid:enter:zone", "zone:enter:skid"}));
}

TEST_F(PhysicsTest, ATriggerOnAChildOfABodyFollowsItsOwnTransform) {
    box("person", Vec3(0, 0, 0), Vec3(1), false).addBehaviour<ContactLog>();
    SceneObject& heli = engine.createObject("heli");
    heli.transform().setPosition(Vec3(0, 20, 0));
    auto& body = heli.addBehaviour<Rigidbody>();
    // With no gravity the body hangs at y = 20, so only the hook's own local position can bring
    // the trigger down.
    body.useGravity = false;
    SceneObject& hook = engine.createObject("hook", &heli);
    hook.transform().setLocalPosition(Vec3(0, -2, 0));
    auto& zone = hook.addBehaviour<SphereCollider>();
    zone.isTrigger = true;
    step(2);
    EXPECT_TRUE(take().empty());
    // 20 below a body at y = 20 puts the sphere's centre at the world origin, in the middle of the
    // person box. Before, at 20 - 2 = 18, it was far above.
    hook.transform().setLocalPosition(Vec3(0, -20, 0)); // the winch lowers the hook onto the person
    step();
    auto got = take();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"person:enter:hook"}));
    EXPECT_NEAR(heli.transform().position().y, 20, 1e-3f) << "the body itself did not move";
}

// Each pass puts a crate inside the zone, takes one of the two out in a different way, checks
// which side hears an exit and that nothing follows, and then clears up for the next pass.
TEST_F(PhysicsTest, LeavingByDeactivationOrDestructionStillSendsExit) {
    enum How { Deactivate, Destroy, DisableCollider, DestroyZone };
    for (How how : {Deactivate, Destroy, DisableCollider, DestroyZone}) {
        SCOPED_TRACE(how);
        SceneObject& zone = box("zone", Vec3(0), Vec3(2), true);
        zone.addBehaviour<ContactLog>();
        Rigidbody& r = ball("crate", Vec3(0), 0.5f, false);
        r.sceneObject().addBehaviour<ContactLog>();
        step(2);
        // Two steps give each side one enter and then one stay. This list is not sorted, so it
        // also fixes the order: the zone's line comes before the crate's in both steps.
        EXPECT_EQ(take(), (std::vector<std::string>{"zone:enter:crate", "crate:enter:zone", "zone:stay:crate",
                                                    "crate:stay:zone"}));
        switch (how) {
        case Deactivate:
            r.sceneObject().setActive(false);
            break;
        case Destroy:
            engine.destroy(r.sceneObject());
            break;
        case DisableCollider:
            r.getBehaviour<SphereCollider>()->setEnabled(false);
            break;
        case DestroyZone:
            engine.destroy(zone);
            break;
        }
        step(); // destroys happen at the end of this frame
        auto got = take();
        // An exit goes to the side that can still hear. A deactivated or destroyed crate hears
        // nothing itself, so only the zone reports, and a destroyed zone leaves only the crate.
        // Disabling just the collider leaves the crate's object active, so its ContactLog hears
        // the exit too.
        std::vector<std::string> want;
        if (how == Deactivate) want = {"zone:exit:crate"};
        if (how == DisableCollider) want = {"zone:exit:crate", "crate:exit:zone"};
        if (how == Destroy) want = {"zone:exit:crate"};
        if (how == DestroyZone) want = {"crate:exit:zone"};
        EXPECT_EQ(got, want);
        step(3);
        EXPECT_TRUE(take().empty()) << "nothing more from a collider that has gone";
        // Which of the two is left depends on the pass, hence the checks. A leftover would meet
        // the next pass's objects, which use the same names and the same place.
        if (SceneObject* z = engine.find("zone")) engine.destroy(*z);
        if (SceneObject* c = engine.findPath("crate")) engine.destroy(*c);
        step();
        // Drops the exits that this clean-up may cause, so that the next pass starts with an empty
        // log.
        take();
    }
}

TEST_F(PhysicsTest, AStaticTriggerMovedOntoARestingBodyMeetsIt) {
    box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    // The ground's top is at y = 0, so a ball of radius 0.5 at y = 0.5 already rests on it. The
    // 300 steps, six seconds, give it time to fall asleep.
    Rigidbody& r = ball("crate", Vec3(0, 0.5f, 0));
    step(300);
    ASSERT_TRUE(r.isSleeping());
    SceneObject& zone = box("zone", Vec3(10, 1, 0), Vec3(2), true);
    zone.addBehaviour<ContactLog>();
    step(2);
    EXPECT_TRUE(take().empty());
    // Now the zone spans y 0 to 2 around the sleeping crate. Neither side moves by physics here:
    // the zone has no body and the crate is asleep, so the overlap has to be found from the
    // changed transform alone.
    zone.transform().setPosition(Vec3(0, 1, 0));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"zone:enter:crate"}));
}

TEST_F(PhysicsTest, AHandlerDestroyingAColliderStopsItsPendingEvents) {
    // Two crates enter in the same step; the first enter destroys the second crate.
    SceneObject& zone = box("zone", Vec3(0), Vec3(4), true);
    // The test needs a's enter to be delivered first, since it is what destroys b while b's own
    // enter is still waiting.
    zone.addBehaviour<ContactLog>().destroyOnEnter = "b";
    // With radius 0.4 the crates span -0.9 to -0.1 and 0.1 to 0.9 in x. They don't touch each
    // other, and without gravity both stay inside the zone from the first step.
    ball("a", Vec3(-0.5f, 0, 0), 0.4f, false);
    ball("b", Vec3(0.5f, 0, 0), 0.4f, false);
    step(3);
    auto got = take();
    // Counts just the one line that must be missing; a's later stays may be in the log as well.
    EXPECT_EQ(std::count(got.begin(), got.end(), "zone:enter:b"), 0) << testing::PrintToString(got);
    EXPECT_EQ(got.front(), "zone:enter:a");
    EXPECT_EQ(engine.findPath("b"), nullptr);
}

TEST_F(PhysicsTest, CollisionEnterCarriesTheOtherColliderOnceWhileResting) {
    box("ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10)).addBehaviour<ContactLog>();
    Rigidbody& r = ball("rock", Vec3(0, 2, 0));
    r.sceneObject().addBehaviour<ContactLog>();
    // The rock falls 1.5 metres before it touches, which takes about 0.55 seconds or 28 steps. The
    // rest of the three seconds it lies on the ground, where lasting contact must not send a
    // second enter.
    step(150);
    auto got = take();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"ground:hit:rock", "rock:hit:ground"}));
    EXPECT_NEAR(r.transform().position().y, 0.5f, 0.05f);
    const Collision& c = r.getBehaviour<ContactLog>()->lastCollision;
    EXPECT_EQ(c.sceneObject->name(), "ground");
    // The ground is a collider without a Rigidbody, so there is no body to report.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_EQ(c.contacts.size(), 1u);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 0.05f) << "normal points from the ground to the rock";
    // The speed is that of the rock against the ground at impact, before the contact stops it:
    // about -5.4 after a drop of 1.5 metres. Read after the bounce was solved, it would be near
    // zero or positive.
    EXPECT_LT(c.relativeVelocity.y, -1.f);
}

// ---- bodies ------------------------------------------------------------------------------

TEST_F(PhysicsTest, KinematicSwitchStopsAMovingBodyAndReleasesIt) {
    Rigidbody& r = ball("crate", Vec3(0, 10, 0));
    r.setVelocity(Vec3(5, 0, 0));
    step(10);
    Vec3 held = r.transform().position();
    // 5 m/s over 10 steps of 0.02 s is about 1 metre. This makes sure that the body really moved
    // before it is stopped.
    EXPECT_GT(held.x, 0.5f);
    r.setKinematic(true);
    // Read without a step in between, so the switch itself has to clear the velocity.
    EXPECT_EQ(r.velocity(), Vec3(0));
    // Must be dropped, not saved up. If it were applied on release, a 1 kg body would gain 1000 *
    // 0.02 = 20 m/s upwards and the fall checked below would fail.
    r.addForce(Vec3(0, 1000, 0));
    step(20);
    EXPECT_EQ(r.transform().position(), held) << "a kinematic body ignores forces and gravity";
    r.setKinematic(false);
    EXPECT_EQ(r.velocity(), Vec3(0));
    // 40 steps are 0.8 seconds, in which a body starting from rest falls about 3 metres, well past
    // the 1 metre asked for.
    step(40);
    EXPECT_LT(r.transform().position().y, held.y - 1.f) << "falls again once released";
    EXPECT_NEAR(r.transform().position().x, held.x, 1e-3f) << "without the speed it had before";
}

TEST_F(PhysicsTest, BodyFrameForcesAndTorquesTurnWithTheBody) {
    struct Case {
        float yaw;
        Vec3 localForce, wantDir;
        Vec3 localTorque, wantSpin;
    };
    // The wanted directions are in world axes. A yaw of 90 degrees takes the body's +z to world +x
    // and its +x to world -z, and a yaw of -90 does the opposite. A force wrongly applied in world
    // axes would still pass at yaw 0, which is why the other rows are needed.
    const Case cases[] = {
        {0, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
        {90, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {180, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}},
        {-90, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        SceneObject& o = box("heli", Vec3(0, 50, 0));
        o.transform().setEulerAngles(Vec3(0, c.yaw, 0));
        auto& r = o.addBehaviour<Rigidbody>();
        // Without gravity the velocity comes from the push alone, so its direction can be compared
        // directly.
        r.useGravity = false;
        r.angularDrag = 0;
        step();
        r.addRelativeForce(c.localForce * 10.f, ForceMode::Impulse);
        r.addRelativeTorque(c.localTorque * 0.5f, ForceMode::VelocityChange);
        step();
        // Only the direction is tested here; ForceModesScaleByMassAndStep tests the sizes. If a
        // push had no effect, normalising the zero vector would give NaN, and EXPECT_NEAR fails on
        // that.
        Vec3 v = glm::normalize(r.velocity());
        Vec3 w = glm::normalize(r.angularVelocity());
        EXPECT_NEAR(glm::dot(v, c.wantDir), 1.f, 1e-3f) << v.x << " " << v.y << " " << v.z;
        EXPECT_NEAR(glm::dot(w, c.wantSpin), 1.f, 1e-3f) << w.x << " " << w.y << " " << w.z;
        engine.destroy(o);
        step();
    }
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
    Rigidbody& r = ball("b", Vec3(0, 50, 0), 0.5f, false);
    r.mass = 2;
    step();
    struct Case {
        ForceMode mode;
        float wantSpeed; // after one 0.02 s step of a 2 kg body pushed by 10
    };
    // Force is divided by the mass and multiplied by the step: 10 / 2 * 0.02 = 0.1. Acceleration
    // leaves out the mass: 10 * 0.02 = 0.2. Impulse leaves out the step: 10 / 2 = 5.
    // VelocityChange leaves out both: 10.
    for (Case c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                   Case{ForceMode::Impulse, 5.f}, Case{ForceMode::VelocityChange, 10.f}}) {
        // The same body serves all four modes, so each one has to be measured from rest.
        r.setVelocity(Vec3(0));
        r.addForce(Vec3(10, 0, 0), c.mode);
        step();
        EXPECT_NEAR(r.velocity().x, c.wantSpeed, 1e-3f) << static_cast<int>(c.mode);
    }
    // Starts from rest again and steps without a push. A force kept from the loop above would set
    // the body moving.
    r.setVelocity(Vec3(0));
    step();
    EXPECT_EQ(r.velocity(), Vec3(0)) << "forces last one step";
}

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyAndLiftsWithTheModifier) {
    struct Case {
        float distance, wantSpeed;
    };
    // Strength 100 impulse, radius 10, 1 kg bodies beside the blast.
    const Case cases[] = {{0.f, 100.f}, {2.5f, 75.f}, {5.f, 50.f}, {7.5f, 25.f}, {12.f, 0.f}};
    // The speed is 100 * (1 - distance / 10), so 2.5 metres gives 75, and beyond the radius it is
    // zero. The distance counts to the body's centre: to the ball's near surface it would be 2.3
    // and give 77, outside the tolerance.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Rigidbody& r = ball("b", Vec3(c.distance, 20, 0), 0.2f, false);
        step();
        r.addExplosionForce(100, Vec3(0, 20, 0), 10, 0, ForceMode::Impulse);
        // No step runs after the explosion, so an impulse has to show in the velocity at once.
        EXPECT_NEAR(glm::length(r.velocity()), c.wantSpeed, 1e-2f);
        // At distance 0 no direction leads away from the centre, and past the radius there is no
        // push, so a level direction is asked for only in between.
        if (c.distance > 0 && c.wantSpeed > 0) {
            EXPECT_NEAR(r.velocity().y, 0, 1e-3f);
        }
        engine.destroy(r.sceneObject());
        step();
    }
    Rigidbody& r = ball("lifted", Vec3(5, 20, 0), 0.2f, false);
    step();
    // The blast is treated as if it came from y = 15, so the body at (5, 20) lies 5 across and 5
    // up from it. The strength still uses the real distance of 5, giving 50; from the lowered
    // centre it would be 7.07 away and get only about 29.
    r.addExplosionForce(100, Vec3(0, 20, 0), 10, 5, ForceMode::Impulse);
    Vec3 v = r.velocity();
    EXPECT_NEAR(glm::length(v), 50.f, 1e-2f) << "the fall-off still counts from the real centre";
    EXPECT_NEAR(v.x, v.y, 1e-2f) << "the centre sank by 5, so the push leans 45 degrees up";
}

TEST_F(PhysicsTest, TransformSetByTheGameTeleportsADynamicBody) {
    Rigidbody& r = ball("b", Vec3(0, 10, 0));
    step(10);
    Vec3 v = r.velocity();
    r.transform().setPosition(Vec3(100, 10, 0));
    step();
    EXPECT_NEAR(r.transform().position().x, 100, 1e-3f);
    // The teleport has to keep the velocity. After 10 steps it is about -2 m/s; had the move reset
    // it to zero, one more step would give only about -0.2, which is higher than v.y.
    EXPECT_LT(r.velocity().y, v.y) << "keeps falling from the new place";
}

TEST_F(PhysicsTest, TerrainColliderHoldsABodyOnTheHeightfield) {
    SceneObject& t = engine.createObject("terrain");
    t.setLayer(layers::Ground);
    t.transform().setPosition(Vec3(-50, 0, -50));
    auto& terrain = t.addBehaviour<Terrain>();
    terrain.size = Vec3(100, 20, 100);
    // 33 samples a side make 32 cells, so x / 32 runs from 0 to exactly 1. These are fractions of
    // size.y: the ramp climbs 20 metres over 100.
    std::vector<float> h(33 * 33);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            h[static_cast<size_t>(z * 33 + x)] = static_cast<float>(x) / 32.f; // a ramp along x
    terrain.setHeights(33, h);
    t.addBehaviour<TerrainCollider>();
    RaycastHit hit;
    ASSERT_TRUE(
        engine.physics().raycast(Vec3(0, 100, 0), Vec3(0, -1, 0), hit, 1000, layerBit(layers::Ground)));
    // The terrain starts at x = -50, so world x = 0 is halfway along the ramp, at a height of
    // about 10.
    EXPECT_NEAR(hit.point.y, terrain.sampleHeight(Vec3(0)), 0.05f);
    EXPECT_EQ(hit.sceneObject, &t);
    // The ground at x = 25 is about 15 high, so the ball drops some 15 metres first and has the
    // rest of the four seconds to roll towards smaller x. Had it gone through, its centre would be
    // below sampleHeight.
    Rigidbody& r = ball("b", Vec3(25, 30, 0));
    step(200);
    EXPECT_GT(r.transform().position().y, terrain.sampleHeight(r.transform().position()));
    EXPECT_LT(r.transform().position().x, 25.f) << "rolls down the ramp";
}

TEST_F(PhysicsTest, EveryShapeRestsOnItsOwnExtent) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> make;
        float restY; // of the object's origin on ground at y 0
    };
    // Each rest height is the distance from the object's origin down to the lowest point of its
    // colliders. The box moved up by 0.5 has its bottom right at the origin, so 0; a unit box
    // scaled by 2 gives 1; legs at -1 with half a metre below their own centre give 1.5.
    const Case cases[] = {
        {"box", [](SceneObject& o) { o.addBehaviour<BoxCollider>().size = Vec3(1, 2, 1); }, 1.f},
        {"scaled box",
         [](SceneObject& o) {
             o.transform().setLocalScale(Vec3(2));
             o.addBehaviour<BoxCollider>();
         },
         1.f},
        {"box with centre", [](SceneObject& o) { o.addBehaviour<BoxCollider>().center = Vec3(0, 0.5f, 0); },
         0.f},
        {"sphere", [](SceneObject& o) { o.addBehaviour<SphereCollider>().radius = 0.75f; }, 0.75f},
        {"upright capsule", [](SceneObject& o) { o.addBehaviour<CapsuleCollider>(); }, 1.f},
        {"lying capsule", [](SceneObject& o) { o.addBehaviour<CapsuleCollider>().direction = 0; }, 0.5f},
        {"convex cylinder",
         [](SceneObject& o) {
             auto& m = o.addBehaviour<MeshCollider>();
             m.mesh = "cylinder";
             m.convex = true;
         },
         0.5f},
        {"children of the body",
         [](SceneObject& o) {
             // One leg on each side, so that the body, which has no collider of its own, stands on
             // both.
             for (float x : {-1.f, 1.f}) {
                 SceneObject& leg = o.engine().createObject("leg", &o);
                 leg.transform().setLocalPosition(Vec3(x, -1, 0));
                 leg.addBehaviour<BoxCollider>();
             }
         },
         1.5f},
    };
    box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = engine.createObject("thing");
        o.transform().setPosition(Vec3(0, 4, 0));
        c.make(o);
        auto& r = o.addBehaviour<Rigidbody>();
        // Without this a shape could tip over or roll after landing, and the height would depend
        // on how it came to lie. An upright capsule would drop from 1 towards 0.5.
        r.freezeRotationX = r.freezeRotationY = r.freezeRotationZ = true;
        step(200);
        EXPECT_NEAR(o.transform().position().y, c.restY, 0.05f);
        // The next shape is dropped at the same place and has to find the ground there, not this
        // one.
        engine.destroy(o);
        step();
    }
}

// ---- queries --------------------------------------------------------------------------------

TEST_F(PhysicsTest, MaskedRaysHitOnlyTheirLayers) {
    // Unit boxes in a row along +z, so each is hit 0.5 before its centre. No frame runs before the
    // rays: the queries have to see the objects where they have just been put.
    box("near", Vec3(0, 0, 5), Vec3(1), false, layers::Default);
    box("zone", Vec3(0, 0, 8), Vec3(1), true, layers::Trigger);
    box("ground", Vec3(0, 0, 10), Vec3(1), false, layers::Ground);
    SceneObject& heli = engine.createObject("heli");
    heli.setLayer(layers::Player);
    heli.transform().setPosition(Vec3(0, 0, 15));
    // The heli has a body but no collider. The hull and the skid supply those from two different
    // layers, which shows that the mask looks at the layer of the collider's own object and not at
    // that of the body.
    heli.addBehaviour<Rigidbody>().useGravity = false;
    SceneObject& hull = engine.createObject("hull", &heli);
    hull.setLayer(layers::Player);
    hull.addBehaviour<BoxCollider>();
    SceneObject& skid = engine.createObject("skid", &heli);
    skid.setLayer(layers::Enemy);
    skid.transform().setLocalPosition(Vec3(0, 0, 3));
    skid.addBehaviour<BoxCollider>();

    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        const char* want; // nullptr: no hit
        float distance;
    };
    // The second and third rows differ only in how triggers are treated: the zone at 8 stands
    // before the ground at 10 and is passed through unless triggers count.
    const Case cases[] = {
        {kAllLayers, QueryTriggers::Ignore, "near", 4.5f},
        {kAllLayers & ~layerBit(layers::Default), QueryTriggers::Ignore, "ground", 9.5f},
        {kAllLayers & ~layerBit(layers::Default), QueryTriggers::Collide, "zone", 7.5f},
        {layerBit(layers::Player), QueryTriggers::Ignore, "hull", 14.5f},
        {layerBit(layers::Enemy), QueryTriggers::Ignore, "skid", 17.5f},
        {layerBit(layers::Water), QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want ? c.want : "none");
        RaycastHit hit;
        // The direction is 2 long on purpose. The distances expected are in metres, so raycast has
        // to normalise it; otherwise the near box would come out at half its distance.
        bool got = engine.physics().raycast(Vec3(0), Vec3(0, 0, 2), hit, 100, c.mask, c.triggers);
        ASSERT_EQ(got, c.want != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.sceneObject->name(), c.want);
        EXPECT_EQ(&hit.collider->sceneObject(), hit.sceneObject);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
        // Hits on a child of the heli must report the heli's body and take the heli as root.
        // Things without a body report none and are their own root.
        bool onHeli = std::strcmp(c.want, "hull") == 0 || std::strcmp(c.want, "skid") == 0;
        EXPECT_EQ(hit.rigidbody, onHeli ? heli.getBehaviour<Rigidbody>() : nullptr);
        EXPECT_EQ(hit.root, onHeli ? &heli.transform() : &hit.sceneObject->transform());
    }
    EXPECT_FALSE(engine.physics().raycast(Vec3(0), Vec3(0, 0, 1), 4.f)) << "stops at the maximum distance";
    // The names are compared unsorted, so the hits have to come nearest first: 4.5, 7.5, 9.5, 14.5
    // and 17.5.
    auto all = engine.physics().raycastAll(Vec3(0), Vec3(0, 0, 1), 100, kAllLayers, QueryTriggers::Collide);
    std::vector<std::string> names;
    for (auto& h : all)
        names.push_back(h.sceneObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"near", "zone", "ground", "hull", "skid"}));
}

TEST_F(PhysicsTest, ASweptSphereMeetsWhatARayWouldMissAndKeepsTheRaysFilters) {
    // Three lanes along +z: a wall, a trigger before a ground block, and a block beside the
    // lane that only the sphere's side reaches.
    box("wall", Vec3(0, 0, 5), Vec3(1), false, layers::Default);
    box("zone", Vec3(10, 0, 3), Vec3(1), true, layers::Trigger);
    box("ground", Vec3(10, 0, 8), Vec3(1), false, layers::Ground);
    // This box starts at x = 20.3, so a ray along x = 20 misses it while a sphere of radius 0.5
    // does not.
    box("beside", Vec3(20.8f, 0, 5), Vec3(1), false, layers::Default);
    struct Case {
        float lane;
        uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* want; // nullptr: no hit
        float distance;   // how far the centre travelled
    } cases[] = {
        {0, kAllLayers, QueryTriggers::Ignore, 100, "wall", 4.0f},
        {0, kAllLayers, QueryTriggers::Ignore, 3.9f, nullptr, 0},
        {0, layerBit(layers::Ground), QueryTriggers::Ignore, 100, nullptr, 0},
        {10, kAllLayers, QueryTriggers::Ignore, 100, "ground", 7.0f},
        {10, kAllLayers, QueryTriggers::Collide, 100, "zone", 2.0f},
        {20, kAllLayers, QueryTriggers::Ignore, 100, "beside", 4.1f}, // its corner, 0.3 off the lane
    };
    // The distance is the near face less the radius: 4.5 - 0.5 = 4 for the wall, which a reach of
    // 3.9 just misses. For the box beside the lane the sphere meets an edge 0.3 to the side, so
    // its centre stops sqrt(0.25 - 0.09) = 0.4 before z = 4.5, at 4.1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lane) + (c.want ? c.want : " none"));
        RaycastHit hit;
        const bool got = engine.physics().sphereCast(Vec3(c.lane, 0, 0), 0.5f, Vec3(0, 0, 3), hit,
                                                     c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.want != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.sceneObject->name(), c.want);
        EXPECT_NEAR(hit.distance, c.distance, 0.05f); // the sweep stops within its tolerance
        EXPECT_EQ(hit.root, &hit.sceneObject->transform());
    }
    EXPECT_FALSE(engine.physics().raycast(Vec3(20, 0, 0), Vec3(0, 0, 1), 100)) << "a ray passes beside";
    RaycastHit hit;
    EXPECT_FALSE(engine.physics().sphereCast(Vec3(0, 0, 5), 0.5f, Vec3(0, 0, 1), hit, 10))
        << "what the sphere starts in is no hit";
    // The wall lies ahead within reach, so false here comes from the zero radius.
    EXPECT_FALSE(engine.physics().sphereCast(Vec3(0), 0.f, Vec3(0, 0, 1), hit, 10)) << "no sphere";
}

TEST_F(PhysicsTest, OverlapSphereAndClosestPoint) {
    box("a", Vec3(0), Vec3(2));
    box("b", Vec3(5, 0, 0), Vec3(2), false, layers::Ground);
    box("t", Vec3(-3, 0, 0), Vec3(1), true);
    // Keeps the order the query returned, so the comparisons below hold for that order too.
    auto names = [&](std::vector<Collider*> v) {
        std::vector<std::string> n;
        for (Collider* c : v)
            n.push_back(c->sceneObject().name());
        return n;
    };
    // The sphere reaches from x = 0.9 to 4.1 and so overlaps a, which ends at 1, and b, which
    // starts at 4, by 0.1 each.
    EXPECT_EQ(names(engine.physics().overlapSphere(Vec3(2.5f, 0, 0), 1.6f)),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(engine.physics().overlapSphere(Vec3(2.5f, 0, 0), 1.6f, layerBit(layers::Ground))),
              (std::vector<std::string>{"b"}));
    // The sphere spans -3.2 to -0.8 and meets both a and the trigger t, which ends at -2.5. No
    // trigger setting is passed, so this also shows that overlapSphere counts triggers by default.
    EXPECT_EQ(names(engine.physics().overlapSphere(Vec3(-2, 0, 0), 1.2f)),
              (std::vector<std::string>{"a", "t"}));
    EXPECT_EQ(names(engine.physics().overlapSphere(Vec3(-2, 0, 0), 1.2f, kAllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"a"}));
    EXPECT_TRUE(
        engine.physics().overlapSphere(Vec3(-2, 0, 0), 0.9f, kAllLayers, QueryTriggers::Ignore).empty());
    Collider* a = engine.find("a")->getBehaviour<Collider>();
    // For a box that isn't rotated, each coordinate is clamped to its extent: 3 and 9 become 1,
    // while 0.5 already lies inside and stays.
    EXPECT_EQ(a->closestPoint(Vec3(3, 0.5f, 9)), Vec3(1, 0.5f, 1));
    EXPECT_EQ(a->closestPoint(Vec3(0.2f, 0, 0)), Vec3(0.2f, 0, 0))
        << "a point inside is its own closest point";
}

// ---- filtering --------------------------------------------------------------------------------

TEST_F(PhysicsTest, IgnoredPairsAndLayersPassThrough) {
    enum How { Meet, IgnorePair, IgnoreLayers, IgnoreThenRestore };
    for (How how : {Meet, IgnorePair, IgnoreLayers, IgnoreThenRestore}) {
        SCOPED_TRACE(how);
        // A new engine for each pass, because ignored pairs and layers would otherwise carry over
        // into the next one.
        Engine e(quiet());
        std::string err;
        auto doc = Json::parse(R"({
            "settings": {"physics": {"gravity": [0, -20, 0], "ignoreLayers": [[12, 8]]}},
            "objects": [
              {"name": "ground", "layer": 0, "position": [0, -0.5, 0],
               "behaviours": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
              {"name": "shell", "layer": 0, "position": [0, 3, 0],
               "behaviours": [{"class": "SphereCollider", "fields": {"radius": 0.25}},
                              {"class": "Rigidbody", "fields": {"mass": 2}}]}
            ]})");
        // Only this pass puts the objects on the ignored layers 8 and 12. In the others both are
        // on layer 0, so the setting has no part in what happens.
        if (how == IgnoreLayers) {
            doc["objects"][0]["layer"] = 8;
            doc["objects"][1]["layer"] = 12;
        }
        ASSERT_TRUE(e.scenes().buildJson(doc, "x.json", err)) << err;
        EXPECT_EQ(e.physics().gravity(), Vec3(0, -20, 0));
        // The scene names the pair as [12, 8] and it is asked for here as (8, 12), so the order
        // within a pair must not matter.
        EXPECT_FALSE(e.physics().layersCollide(8, 12));
        EXPECT_TRUE(e.physics().layersCollide(8, 9));
        auto* ground = e.find("ground")->getBehaviour<Collider>();
        auto* shell = e.find("shell")->getBehaviour<Collider>();
        if (how == IgnorePair || how == IgnoreThenRestore) e.physics().ignoreCollision(*ground, *shell);
        // One second at a gravity of 20 takes a free shell from y = 3 down to about -7, far below
        // the -2 checked. A shell that meets the ground lands after about half a second and rests
        // at its radius, 0.25.
        for (int i = 0; i < 50; ++i)
            e.frame(0.02f);
        float y = shell->transform().position().y;
        if (how == Meet)
            EXPECT_NEAR(y, 0.25f, 0.05f);
        else
            EXPECT_LT(y, -2.f);
        // Allows the two layers to collide again in the running scene. The shell is far below the
        // ground by now, so it is put back, and its velocity is cleared because a teleport keeps
        // it.
        if (how == IgnoreLayers) {
            e.physics().ignoreLayerCollision(8, 12, false);
            EXPECT_TRUE(e.physics().layersCollide(8, 12));
            shell->transform().setPosition(Vec3(0, 3, 0));
            shell->getBehaviour<Rigidbody>()->setVelocity(Vec3(0));
            for (int i = 0; i < 50; ++i)
                e.frame(0.02f);
            EXPECT_NEAR(shell->transform().position().y, 0.25f, 0.05f);
        }
        // The same for a single pair: up to here this pass fell through just like IgnorePair, and
        // passing false has to undo that.
        if (how == IgnoreThenRestore) {
            shell->transform().setPosition(Vec3(0, 3, 0));
            shell->getBehaviour<Rigidbody>()->setVelocity(Vec3(0));
            e.physics().ignoreCollision(*ground, *shell, false);
            for (int i = 0; i < 50; ++i)
                e.frame(0.02f);
            EXPECT_NEAR(shell->transform().position().y, 0.25f, 0.05f);
        }
    }
}

// ---- determinism ------------------------------------------------------------------------------

namespace {
std::string bodyName(int i) {
    return std::string("b").append(std::to_string(i));
}

// Builds a fixed scene in an engine of its own, runs it for the given number of steps and folds
// the final poses into one number. Since nothing is shared between calls, two runs can differ only
// through the simulation itself.
uint64_t runAndHash(int steps) {
    Engine e(quiet());
    Json objects = Json::array();
    objects.push_back(Json::parse(R"({"name": "ground", "position": [0, -0.5, 0], "rotation": [0, 0, 3],
        "behaviours": [{"class": "BoxCollider", "fields": {"size": [40, 1, 40]}}]})"));
    objects.push_back(Json::parse(R"({"name": "ramp", "position": [0, 1, 0], "rotation": [20, 0, 0],
        "behaviours": [{"class": "MeshCollider", "fields": {"mesh": "cylinder"}}]})"));
    // The bodies start 1.1 apart in height, slightly shifted sideways, so that they fall onto each
    // other and the result depends on many contacts. Number 7 gets x 0.6, y 9.7, z 0.2, a sphere
    // and a mass of 4.
    for (int i = 0; i < 24; ++i) {
        Json o = {{"name", bodyName(i)},
                  {"position",
                   {0.3f * static_cast<float>(i % 5), 2.f + 1.1f * static_cast<float>(i),
                    0.2f * static_cast<float>(i % 3)}},
                  {"rotation", {7.f * static_cast<float>(i), 11.f * static_cast<float>(i), 0}}};
        const char* shape = i % 3 == 0 ? "BoxCollider" : (i % 3 == 1 ? "SphereCollider" : "CapsuleCollider");
        o["behaviours"] =
            Json::array({Json{{"class", shape}, {"fields", Json::object()}},
                         Json{{"class", "Rigidbody"}, {"fields", {{"mass", 1 + i % 4}, {"drag", 0.1}}}}});
        objects.push_back(o);
    }
    std::string err;
    // gtest's ASSERT macros return without a value, so they can't be used in a function that
    // returns one.
    EXPECT_TRUE(e.scenes().buildJson(Json{{"objects", objects}}, "x.json", err)) << err;
    for (int i = 0; i < steps; ++i)
        e.frame(0.02f);
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < 24; ++i) {
        Transform& t = e.find(bodyName(i))->transform();
        // Position and rotation go in with their exact bits, so a difference in the last bit of
        // one float is enough to change the hash. The bodies are taken in a fixed order, because
        // the order counts too.
        float f[7] = {t.position().x, t.position().y, t.position().z, t.rotation().x,
                      t.rotation().y, t.rotation().z, t.rotation().w};
        unsigned char bytes[sizeof f];
        std::memcpy(bytes, f, sizeof f);
        for (unsigned char b : bytes)
            h = (h ^ b) * 1099511628211ull;
    }
    return h;
}
} // namespace

TEST(PhysicsDeterminism, TheSameSceneTwiceGivesTheSamePoses) {
    uint64_t a = runAndHash(300), b = runAndHash(300);
    EXPECT_EQ(a, b);
    // One step less has to give another number, which needs at least one body still moving in step
    // 300. Otherwise equal hashes could just mean that the poses never reached them.
    EXPECT_NE(a, runAndHash(299)) << "the hash sees the bodies move";
}

// Each case adds one faulty collider or setting to a small working scene. Building must still
// succeed, the fault must be named in the log, and the rock must land as if nothing were wrong.
TEST(PhysicsFileErrors, BadCollidersAndSettingsAreLoggedAndTheRestWorks) {
    struct Case {
        const char* json; // one extra object or settings
        const char* wantLog;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "x", "behaviours": [{"class": "MeshCollider", "fields": {"mesh": "teapot"}}]}]})",
         "x: unknown mesh \"teapot\""},
        {R"({"objects": [{"name": "x", "behaviours": [{"class": "MeshCollider", "fields": {"mesh": "meshes/none.obj"}}]}]})",
         "cannot read mesh"},
        {R"({"objects": [{"name": "x", "behaviours": [{"class": "TerrainCollider"}]}]})", "needs a Terrain"},
        {R"({"settings": {"physics": {"gravity": [0, "down", 0]}}, "objects": []})",
         "\"gravity\" expects [x, y, z]"},
        {R"({"settings": {"physics": {"gravity": [0, -1e300, 0]}}, "objects": []})",
         "\"gravity\" expects [x, y, z] of finite numbers"},
        {R"({"settings": {"physics": {"ignoreLayers": [[4, 40]]}}, "objects": []})", "bad pair [4,40]"},
        {R"({"settings": {"physics": {"gravty": [0, -1, 0]}}, "objects": []})", "unknown key \"gravty\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Engine e(quiet());
        Json doc = Json::parse(c.json);
        // Added to every case alike. The ground's top is at y = 0 and the rock drops from y = 2,
        // so its rest at 0.5 shows that gravity and contacts work.
        doc["objects"].push_back(Json::parse(R"({"name": "ground", "position": [0, -0.5, 0],
            "behaviours": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]})"));
        doc["objects"].push_back(Json::parse(R"({"name": "rock", "position": [0, 2, 0],
            "behaviours": [{"class": "SphereCollider"}, {"class": "Rigidbody"}]})"));
        std::string err;
        ASSERT_TRUE(e.scenes().buildJson(doc, "x.json", err)) << err;
        for (int i = 0; i < 100; ++i)
            e.frame(0.02f);
        EXPECT_TRUE(e.log().contains(c.wantLog));
        // Checked in the collider cases too, where gravity was not touched. In the two gravity
        // cases it shows that a faulty vector is refused whole, without keeping its good parts.
        EXPECT_EQ(e.physics().gravity(), Vec3(0, -9.81f, 0)) << "a bad setting leaves the default";
        EXPECT_NEAR(e.find("rock")->transform().position().y, 0.5f, 0.05f) << "the rest of the scene works";
    }
}

TEST(PhysicsUnload, SceneTeardownSendsNoTriggerExits) {
    EngineOptions o = testsupport::quietOptions("cfg");
    Engine e(o);
    struct ExitCounter : Behaviour {
        // Points at a counter in the test, because clearScene() destroys this behaviour before the
        // count is read.
        int* exits = nullptr;
        void onTriggerExit(Collider&) override { ++*exits; }
    };
    int exits = 0;
    SceneObject& zone = e.createObject("zone");
    zone.addBehaviour<BoxCollider>().isTrigger = true;
    zone.addBehaviour<ExitCounter>().exits = &exits;
    SceneObject& body = e.createObject("body");
    body.addBehaviour<SphereCollider>();
    body.addBehaviour<Rigidbody>().useGravity = false;
    // Both objects are left where they were created and the body has no gravity, so they overlap
    // during these frames. Without that overlap there would be no exit to hold back.
    for (int i = 0; i < 5; ++i)
        e.frame(1.f / 60);
    // Unlike destroying one object, which sends an exit to the side that remains, clearing the
    // scene takes both sides away, and no handler may run while that happens.
    e.clearScene();
    EXPECT_EQ(exits, 0);
}
