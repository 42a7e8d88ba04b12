// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <optional>

#include "aircraft/controllers/helicopter_player_controller.h"
#include "aircraft/physics_model/helicopter_physics_model.h"
#include "aircraft_fixture.h"
#include "platform/engine.h"

using namespace Aerokit::PhysicsModel;
using aircraft_test::EngineTest;
using A = ActionCode;
using sky::Vec3;

namespace {
// A step of 0.02 s: the stick test below expects 25 steps at one unit per second to move the stick
// by 0.5.
constexpr float kStep = EngineTest::kStep;

// Records what the model asks of the body and answers the ground ray from a script.
class RecordingModel : public HelicopterPhysicsModel {
  public:
    std::vector<Vec3> forces, torques;
    // While this is empty the ray misses, so a test that never sets it flies with no ground below.
    std::optional<float> groundBelow; // hit distance, or no hit
    Vec3 rayOrigin{0}, rayDirection{0};
    float rayLength = 0;
    uint32_t rayMask = 0;

  protected:
    // The scripted distance is returned as a hit whatever the mask and maxDistance are; those are
    // only recorded. On a miss the hit structure stays untouched, so the model must not read it
    // after false.
    bool castGround(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask,
                    sky::RaycastHit& hit) override {
        rayOrigin = origin;
        rayDirection = direction;
        rayLength = maxDistance;
        rayMask = mask;
        if (!groundBelow) return false;
        hit.distance = *groundBelow;
        hit.point = origin + direction * *groundBelow;
        return true;
    }
    // Forces and torques are stored and never reach the body. A velocity change seen in a test
    // therefore comes from the model writing to the Rigidbody itself, not from these calls.
    void addRelativeForce(Vec3 f) override { forces.push_back(f); }
    void addRelativeTorque(Vec3 t) override { torques.push_back(t); }
};

// The Rigidbody sits on the parent object, while the settings and the model sit on its child. The
// references are initialised in declaration order, so body must stay above rb and holder, and
// holder above settings and model.
struct FlightModelTest : EngineTest {
    sky::SceneObject& body = engine.createObject("heli");
    sky::Rigidbody& rb = body.addBehaviour<sky::Rigidbody>();
    sky::SceneObject& holder = engine.createObject("model", &body);
    HelicopterPhysicSettings& settings = holder.addBehaviour<HelicopterPhysicSettings>();
    RecordingModel& model = holder.addBehaviour<RecordingModel>();

    FlightModelTest() {
        // A mass other than 1 makes a forgotten or doubled mass factor show up in the expected
        // forces.
        rb.mass = 2;
        // The settings go in before the model is initialised, because the start state takes its
        // engine limit from them and throws without the right kind.
        model.PhysicSettings = &settings;
        model.InitializeModel(body.transform());
        physicsClock();
    }
    // Repeats only the action half of a physics step. ProcessingPhysics is not called, so thrust,
    // lift and the ground state stay as the last call to it left them.
    void apply(ActionList list, int steps = 1) {
        for (int i = 0; i < steps; ++i)
            model.ApplyPhysicActions(list);
    }
    void clearRecord() {
        model.forces.clear();
        model.torques.clear();
    }
};

TEST_F(FlightModelTest, DefaultsAndStartState) {
    HelicopterPhysicSettings d;
    EXPECT_FLOAT_EQ(d.TurnForce, 3);
    EXPECT_FLOAT_EQ(d.ForwardForce, 15);
    EXPECT_FLOAT_EQ(d.MaxHeigthUpForce, 100);
    EXPECT_FLOAT_EQ(d.EngineForceMax, 60);
    EXPECT_FLOAT_EQ(d.HeightForceDownStep, 0.22f);
    EXPECT_FLOAT_EQ(d.EngineDownStep, 0.5f);
    EXPECT_EQ(d.GroundLayerMask, 1);
    EXPECT_EQ(model.Model.get(), &rb);
    EXPECT_EQ(model.transform, &body.transform());
    EXPECT_FLOAT_EQ(model.EngineForce(), 60);
    EXPECT_FLOAT_EQ(model.EngineValue(), 1);
    EXPECT_FLOAT_EQ(model.CurrentHeightForce(), 35);
    EXPECT_FALSE(model.back);

    // With the maximum lowered to 40 the start force follows it, and the engine value is 40 / 40 =
    // 1 again. Setting back beforehand proves that the reset clears it.
    settings.EngineForceMax = 40;
    model.back = true;
    model.InitStartState();
    EXPECT_FLOAT_EQ(model.EngineForce(), 40) << "the engine starts at EngineForceMax when that is below 60";
    EXPECT_FLOAT_EQ(model.EngineValue(), 1);
    EXPECT_FALSE(model.back);
}

// One row sets the engine force and the lift ceiling, applies a single code for the given number
// of steps and names both values afterwards, so a code that moves the wrong one fails too.
struct BoundCase {
    const char* what;
    float engine, ceiling;
    ActionCode code;
    int steps;
    float wantEngine, wantCeiling;
};
// The rows imply these steps: engine up 0.2 (10 to 10.4 in two), engine down 0.5, ceiling down
// 0.22 (35 to 32.8 in ten). The ceiling rises in proportion to the engine value: at 30 of 60 it
// gains 0.1 a step, and at 0 it gains nothing.
const BoundCase kBounds[] = {
    {"engine up at full stays at the maximum", 60, 35, A::EngineUpSpeedPressed, 3, 60, 35},
    {"engine up by its step", 10, 35, A::EngineUpSpeedPressed, 2, 10.4f, 35},
    {"engine down stops at zero", 0.3f, 35, A::EngineDownSpeedPressed, 1, 0, 35},
    {"engine down by its step", 30, 35, A::EngineDownSpeedPressed, 2, 29, 35},
    {"lift ceiling stops at its maximum", 60, 35, A::SpeedUpPressed, 500, 60, 100},
    {"lift ceiling grows with the engine value", 30, 35, A::SpeedUpPressed, 10, 30, 36},
    {"lift ceiling stops at zero", 60, 0.1f, A::SpeedDownPressed, 1, 60, 0},
    {"lift ceiling falls by its step", 60, 35, A::SpeedDownPressed, 10, 60, 32.8f},
    {"engine off: the ceiling cannot move", 0, 35, A::SpeedUpPressed, 10, 0, 35},
};
struct EngineBoundsTest : FlightModelTest, testing::WithParamInterface<BoundCase> {};

TEST_P(EngineBoundsTest, EngineAndCeilingStayInTheirBounds) {
    const BoundCase& c = GetParam();
    // The fields are written directly, so a row starts from exactly its own numbers without
    // passing through the EngineForce setter.
    model.engineForce = c.engine;
    model.currentHeightForce = c.ceiling;
    apply({c.code}, c.steps);
    // The tolerance absorbs the rounding that builds up when a small step is added many times.
    EXPECT_NEAR(model.EngineForce(), c.wantEngine, 1e-3f) << c.what;
    EXPECT_NEAR(model.CurrentHeightForce(), c.wantCeiling, 1e-3f) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Table, EngineBoundsTest, testing::ValuesIn(kBounds));

TEST_F(FlightModelTest, EngineSetterCapsAboveOnly) {
    model.EngineForce(75);
    EXPECT_FLOAT_EQ(model.EngineForce(), 60);
    // The negative value is kept, so the floor at zero seen in kBounds belongs to the handling of
    // the engine-down code and not to this setter.
    model.EngineForce(-5);
    EXPECT_FLOAT_EQ(model.EngineForce(), -5);
}

TEST_F(FlightModelTest, StickMovesOneUnitPerSecondAndReturnsWhenReleased) {
    apply({A::ForwardPressed}, 25);
    EXPECT_NEAR(model.hMove.y, 0.5f, 1e-4f);
    apply({A::ForwardPressed}, 75);
    EXPECT_FLOAT_EQ(model.hMove.y, 1) << "full deflection after one second, then held there";
    // An empty list means that no direction is held. The return from 1 takes 50 steps of 0.02, but
    // rounding can leave the stick just beside zero, where the next step overshoots; hence a bound
    // of one step instead of an exact zero.
    apply({}, 50);
    EXPECT_LE(std::fabs(model.hMove.y), kStep + 1e-4f) << "back at the centre one second after release";
    apply({}, 7);
    EXPECT_LE(std::fabs(model.hMove.y), kStep + 1e-4f) << "it dithers around zero, never runs away";

    apply({A::LeftPressed}, 100);
    EXPECT_FLOAT_EQ(model.hMove.x, -1);
    // 25 steps of 0.02 bring the stick from -1 to -0.5; the opposite key gives no extra speed and
    // no jump to the centre.
    apply({A::RightPressed}, 25);
    EXPECT_NEAR(model.hMove.x, -0.5f, 1e-4f) << "reversing moves at the same rate";
    // Sixty steps allow 1.2 units of travel, enough to reach -1 even if the dithering left the
    // stick one step on the positive side.
    apply({A::BackPressed}, 60);
    EXPECT_FLOAT_EQ(model.hMove.y, -1);
}

TEST_F(FlightModelTest, SlowModeClampsTheStickAtOnceAndPushesDirectly) {
    apply({A::ForwardPressed, A::RightPressed}, 40);
    // The stick must be well outside the slow range first (40 steps give 0.8), or the clamp in the
    // single slow step could not be told from normal travel.
    ASSERT_GT(model.hMove.y, 0.5f);
    clearRecord();
    apply({A::SlowTransform, A::ForwardPressed, A::RightPressed});
    EXPECT_FLOAT_EQ(model.hMove.y, settings.SlowFBAngleSensitive);
    EXPECT_FLOAT_EQ(model.hMove.x, settings.SlowLRAngleSensitive);
    EXPECT_TRUE(model.isSlowTransform);
    // The direct slow forces: forward SlowFBForce x mass x engine, right SlowLRForce x engine x mass.
    ASSERT_EQ(model.forces.size(), 2u);
    // Full engine, so the value is 8 x mass 2 x 1 = 16 along z. The forward or back push is
    // recorded before the sideways one, and the indexes rely on that order.
    EXPECT_EQ(model.forces[0], Vec3(0, 0, 8 * 2));
    EXPECT_EQ(model.forces[1], Vec3(3 * 2, 0, 0));

    clearRecord();
    apply({A::SlowTransform, A::BackPressed, A::LeftPressed}, 30);
    EXPECT_FLOAT_EQ(model.hMove.y, -0.1f);
    EXPECT_FLOAT_EQ(model.hMove.x, -0.1f);
    // Thirty steps with two pushes each.
    EXPECT_EQ(model.forces.size(), 60u) << "the slow push is added every step";
    EXPECT_EQ(model.forces[0], Vec3(0, 0, -16));
    EXPECT_EQ(model.forces[1], Vec3(-6, 0, 0));

    clearRecord();
    // The slow flag is still set from the last list, and ProcessingPhysics reads it; that is why
    // this call comes before the list without SlowTransform.
    model.ProcessingPhysics();
    EXPECT_TRUE(model.forces.empty()) << "no thrust in the slow mode";
    EXPECT_TRUE(model.torques.empty()) << "no bank-to-yaw in the slow mode";

    apply({A::ForwardPressed});
    EXPECT_FALSE(model.isSlowTransform) << "the slow mode holds for one list only";
}

// Covers the moments after a reversal, when the stick is still travelling on the old side while
// the last action already names the other direction.
struct ThrustCase {
    const char* what;
    ActionCode lastFB;
    float stick;
    float wantZ; // per unit of mass, full engine
};
// ForwardForce is 15, so a stick of 0.5 gives 7.5 per unit of mass forwards, and half of that,
// 3.75, backwards. When the stick and the last action disagree the thrust is zero.
const ThrustCase kThrust[] = {
    {"forward stick after forward", A::ForwardPressed, 0.5f, 0.5f * 15},
    {"back stick after back: half thrust backwards", A::BackPressed, -0.5f, -0.5f * 15 * 0.5f},
    {"forward stick after back: none", A::BackPressed, 0.5f, 0},
    {"back stick after forward: none", A::ForwardPressed, -0.5f, 0},
};
struct ThrustTest : FlightModelTest, testing::WithParamInterface<ThrustCase> {};

TEST_P(ThrustTest, LastForwardOrBackActionDecidesTheThrust) {
    const ThrustCase& c = GetParam();
    apply({c.lastFB});
    // Applying the action also moved the stick by one step, so it is overwritten here; only the
    // remembered direction is kept from that call.
    model.hMove = sky::Vec2(0, c.stick);
    clearRecord();
    model.ProcessingPhysics();
    // One force is recorded even when the thrust is zero, so the rows that expect none still find
    // an entry to check.
    ASSERT_EQ(model.forces.size(), 1u);
    EXPECT_NEAR(model.forces[0].z, c.wantZ * rb.mass, 1e-4f) << c.what;
    EXPECT_EQ(model.forces[0].x, 0);
}
INSTANTIATE_TEST_SUITE_P(Table, ThrustTest, testing::ValuesIn(kThrust));

// An empty ground means that the ray misses, and an empty wantTorqueY means that no torque may be
// recorded at all, which is stricter than a torque of zero.
struct GroundCase {
    const char* what;
    std::optional<float> ground;
    ActionCode code;
    std::optional<float> wantTorqueY; // per unit of mass
    float wantStickY;
    bool wantBack;
};
// A hit at 1.5 counts as standing and one at exactly 2 as flying. In the air one list moves the
// stick by one step; on the ground it stays at the centre, though a back action is still
// remembered. A left turn expects -6.5 per unit of mass, so -13 for this body.
const GroundCase kGround[] = {
    {"turn left in the air", 10.f, A::TurnLeftPressed, -5 * 1.3f, 0, false},
    {"turn right in the air", 10.f, A::TurnRightPressed, 5 * 1.3f, 0, false},
    {"turn on the ground: no torque", 1.5f, A::TurnLeftPressed, std::nullopt, 0, false},
    {"forward on the ground: stick stays, no thrust", 1.5f, A::ForwardPressed, std::nullopt, 0, false},
    {"back on the ground still sets back", 1.5f, A::BackPressed, std::nullopt, 0, true},
    {"no ground below counts as the air", std::nullopt, A::BackPressed, std::nullopt, -kStep, true},
    {"2 is not on the ground", 2.f, A::ForwardPressed, std::nullopt, kStep, false},
};
struct GroundTest : FlightModelTest, testing::WithParamInterface<GroundCase> {};

TEST_P(GroundTest, TurnsAndStickActOnlyOffTheGround) {
    const GroundCase& c = GetParam();
    model.groundBelow = c.ground;
    model.back = c.code == A::ForwardPressed; // the opposite of what a forward/back code leaves
    // The ground state comes from the ray cast in this call, and the actions only read it, so it
    // has to run first. What it records itself is then cleared.
    model.ProcessingPhysics();
    clearRecord();
    apply({c.code});
    if (c.wantTorqueY) {
        ASSERT_EQ(model.torques.size(), 1u) << c.what;
        EXPECT_EQ(model.torques[0], Vec3(0, *c.wantTorqueY * rb.mass, 0)) << c.what;
    } else {
        EXPECT_TRUE(model.torques.empty()) << c.what;
    }
    EXPECT_NEAR(model.hMove.y, c.wantStickY, 1e-5f) << c.what;
    EXPECT_EQ(model.back, c.wantBack) << c.what;
    // Outside the slow mode the actions push nothing; thrust is left to ProcessingPhysics.
    EXPECT_TRUE(model.forces.empty()) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Table, GroundTest, testing::ValuesIn(kGround));

// The held keys are overruled on the ground: ten steps of 0.02 take both axes from 0.5 down to
// 0.3.
TEST_F(FlightModelTest, OnTheGroundTheStickRunsBackToTheCentre) {
    model.hMove = sky::Vec2(0.5f, 0.5f);
    model.groundBelow = 0.5f;
    model.ProcessingPhysics();
    apply({A::ForwardPressed, A::RightPressed}, 10);
    EXPECT_NEAR(model.hMove.x, 0.3f, 1e-4f);
    EXPECT_NEAR(model.hMove.y, 0.3f, 1e-4f);
}

TEST_F(FlightModelTest, GroundRayFollowsTheTiltedBodyAndKeepsItsLastHit) {
    settings.GroundLayerMask = 1 << 8;
    body.transform().setPosition(Vec3(3, 20, -4));
    body.transform().setLocalEulerAngles(Vec3(10, 45, 0));
    // The expected direction is the body's own down, taken after the tilt is set. A ray along the
    // world's down would miss this by the 10 degrees of pitch.
    Vec3 down = -body.transform().up();
    model.groundBelow = 12.5f;
    model.ProcessingPhysics();
    EXPECT_EQ(model.rayOrigin, Vec3(3, 20, -4));
    EXPECT_NEAR(glm::length(model.rayDirection - down), 0, 1e-5f);
    EXPECT_FLOAT_EQ(model.rayLength, 300);
    EXPECT_EQ(model.rayMask, 1u << 8);
    EXPECT_FLOAT_EQ(model.DistanceToGround(), 12.5f);
    Vec3 hit = model.PointToGround();
    EXPECT_FALSE(model.isOnGround);

    model.groundBelow = 1.f;
    model.ProcessingPhysics();
    EXPECT_TRUE(model.isOnGround);
    hit = model.PointToGround();
    // The body moves away before the miss, so a hit point worked out again from the new position
    // would differ from the stored one.
    body.transform().setPosition(Vec3(50, 40, 50));
    model.groundBelow.reset();
    model.ProcessingPhysics();
    EXPECT_FLOAT_EQ(model.DistanceToGround(), 1) << "a miss keeps the last hit";
    EXPECT_EQ(model.PointToGround(), hit);
    // The ground state is kept along with the distance. A miss therefore means flying only for a
    // model that has not just been on the ground.
    EXPECT_TRUE(model.isOnGround);
}

struct LiftCase {
    const char* what;
    float height, ceiling, engine;
    float wantVy; // for mass 2 and a 0.02 s step
};
// The expected lift per unit of mass is ceiling minus height, held between 0 and the ceiling and
// scaled by the engine value. At 25.2 it is 35 - 25.2 = 9.8, which balances gravity; at height 10
// with half engine it is 25 x 0.5 = 12.5, giving (25 - 19.6) x 0.02 = 0.108.
const LiftCase kLift[] = {
    {"full lift at height 0", 0, 35, 60, (35 * 2 - 9.8f * 2) * 0.02f},
    {"below 0 the lift stays full", -5, 35, 60, (35 * 2 - 9.8f * 2) * 0.02f},
    {"hover height 25.2", 25.2f, 35, 60, 0},
    {"above the ceiling: no lift", 40, 35, 60, -9.8f * 2 * 0.02f},
    {"engine off sinks whatever the height", 5, 35, 0, -9.8f * 2 * 0.02f},
    {"zero ceiling: no lift", 5, 0, 60, -9.8f * 2 * 0.02f},
    {"half engine", 10, 35, 30, (25 * 2 * 0.5f - 9.8f * 2) * 0.02f},
};
struct LiftTest : FlightModelTest, testing::WithParamInterface<LiftCase> {};

TEST_P(LiftTest, VelocityIsReplacedByThePureVerticalLift) {
    const LiftCase& c = GetParam();
    body.transform().setPosition(Vec3(0, c.height, 0));
    // A starting velocity on each axis shows that the old value is replaced: added to it, x would
    // stay 7 and z would stay -2.
    rb.setVelocity(Vec3(7, 3, -2));
    model.currentHeightForce = c.ceiling;
    model.engineForce = c.engine;
    model.ProcessingPhysics();
    Vec3 v = rb.velocity();
    EXPECT_EQ(v.x, 0) << c.what;
    EXPECT_EQ(v.z, 0) << c.what;
    EXPECT_NEAR(v.y, c.wantVy, 1e-4f) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Table, LiftTest, testing::ValuesIn(kLift));

TEST_F(FlightModelTest, BankYawsAndTiltFollowsTheStickWhileYawIsKept) {
    body.transform().setLocalEulerAngles(Vec3(0, 90, 0));
    model.hMove = sky::Vec2(1, 0);
    model.ProcessingPhysics();
    // hTurn moves from 0 towards 1 x TurnForce x TurnForceSensitivity by dt x TurnForce.
    float hTurn = 3 * 1.5f * (kStep * 3);
    EXPECT_NEAR(model.hTurn, hTurn, 1e-5f);
    ASSERT_EQ(model.torques.size(), 1u);
    EXPECT_NEAR(model.torques[0].y, hTurn * rb.mass, 1e-5f);
    EXPECT_GT(model.torques[0].y, 0) << "banking right yaws right";
    EXPECT_NEAR(model.hTilt.x, 30 * kStep, 1e-5f);
    Vec3 e = body.transform().localEulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3f);
    // The roll is -0.6 degrees, and an angle read as 359.4 means the same; wrapAngle makes the two
    // compare equal.
    EXPECT_NEAR(sky::math::wrapAngle(e.z), -30 * kStep, 1e-3f) << "right stick rolls right";

    model.hMove = sky::Vec2(0, 1);
    model.hTilt = sky::Vec2(0);
    // 400 steps are 8 seconds. At the roll's rate of one fiftieth of the gap per step, 20 x
    // 0.98^400 leaves about 0.006 degrees, inside the tolerance of 0.01.
    for (int i = 0; i < 400; ++i)
        model.ProcessingPhysics();
    e = body.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 20, 0.01f) << "forward stick pitches the nose down";
    EXPECT_NEAR(e.y, 90, 1e-2f);
    EXPECT_NEAR(model.hTurn, 0, 1e-3f) << "the bank-to-yaw fades with the bank";
}

TEST_F(FlightModelTest, SettingsOfAnotherKindFailWithNoCompatibleType) {
    PhysicSettings& plain = holder.addBehaviour<PhysicSettings>();
    model.PhysicSettings = &plain;
    EXPECT_THROW(
        {
            try {
                model.ApplyPhysicActions({A::ForwardPressed});
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "No compatible type");
                // The bare rethrow keeps the exception's real type, so the outer EXPECT_THROW can
                // still check it after the text has been compared.
                throw;
            }
        },
        IncompatibleSettings);
    EXPECT_THROW(model.ProcessingPhysics(), IncompatibleSettings);
    EXPECT_THROW(model.InitStartState(), IncompatibleSettings);
    // An empty reference fails in the same way as settings of the wrong kind, even for a plain
    // read, since the engine value is relative to the maximum held in the settings.
    model.PhysicSettings.reset();
    EXPECT_THROW(model.EngineValue(), IncompatibleSettings);
}

} // namespace
