// SPDX-License-Identifier: MIT
#include "aircraft/physics_model/helicopter_physics_model.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace Aerokit::PhysicsModel {

using sky::Vec2;
using sky::Vec3;
namespace m = sky::math;

// Flies the helicopter in two parts that share state. ApplyPhysicActions turns a step's actions
// into engine force, height force and a virtual stick, hMove; ProcessingPhysics turns those into
// velocity, forces and tilt, and refreshes isOnGround, which in turn decides whether direction and
// turn actions count. Both need a HelicopterPhysicSettings: settings() throws IncompatibleSettings
// when the reference is empty or of another type.
HelicopterPhysicSettings& HelicopterPhysicsModel::settings() const {
    auto* s = dynamic_cast<HelicopterPhysicSettings*>(PhysicSettings.get());
    if (!s) throw IncompatibleSettings();
    return *s;
}

float HelicopterPhysicsModel::EngineValue() const {
    float max = settings().EngineForceMax;
    // The engine's share of its maximum, such as 45 of 60 giving 0.75. A maximum of zero yields 0
    // instead of a division by zero.
    return max > 0 ? engineForce / max : 0.f;
}

void HelicopterPhysicsModel::EngineForce(float value) {
    // Caps the top only; the engine-down action keeps the value from going below zero itself.
    engineForce = std::min(value, settings().EngineForceMax);
}

float HelicopterPhysicsModel::mass() const {
    return Model ? Model->mass : 0.f;
}

void HelicopterPhysicsModel::InitializeModel(sky::Transform& model) {
    PlayerPhysicsModel::InitializeModel(model);
    InitStartState();
}

void HelicopterPhysicsModel::InitializeModel(sky::Transform& model,
                                             ::Aerokit::PhysicsModel::PhysicSettings* s) {
    // Has to come first: InitializeModel reaches EngineForce, which reads the settings and would
    // throw without them.
    PhysicSettings = s;
    InitializeModel(model);
}

void HelicopterPhysicsModel::InitStartState() {
    back = false;
    currentHeightForce = 35;
    // A request, capped by EngineForceMax: with the default of 60 the engine starts at full value,
    // with a maximum of 40 it starts at 40.
    EngineForce(60);
}

void HelicopterPhysicsModel::ApplyPhysicActions(const ActionList& actions) {
    HelicopterPhysicSettings& s = settings();
    const float dt = engine().time().deltaTime;
    const float mass = this->mass();

    // Without a held direction the stick returns towards the centre.
    auto returning = [dt](float c) { return c > 0 ? -dt : (c < 0 ? dt : 0.f); };
    // Worked out before the actions are read. A direction action in the air replaces its
    // component, so push and return do not add up; on the ground the stick keeps returning.
    Vec2 step(returning(hMove.x), returning(hMove.y));
    // Searched for ahead of the loop because the code may stand after the directions it affects,
    // as it does in the keyboard list.
    isSlowTransform = std::find(actions.begin(), actions.end(), ActionCode::SlowTransform) != actions.end();

    // The engine value is read at each use: an engine action earlier in the list counts.
    for (ActionCode code : actions) {
        switch (code) {
        case ActionCode::SpeedUpPressed:
            // The engine value scales the change, so with the engine at zero the height force
            // stays as it is.
            currentHeightForce =
                std::min(currentHeightForce + s.HeightForceUpStep * EngineValue(), s.MaxHeigthUpForce);
            break;
        case ActionCode::SpeedDownPressed:
            currentHeightForce = std::max(0.f, currentHeightForce - s.HeightForceDownStep * EngineValue());
            break;
        case ActionCode::ForwardPressed:
            // Set on the ground too; ProcessingPhysics uses it to choose between forward and
            // backward thrust.
            back = false;
            if (!isOnGround) {
                // Slow flight pushes directly from here, since ProcessingPhysics skips its own
                // thrust and turning in that mode.
                if (isSlowTransform)
                    addRelativeForce(Vec3(0, 0, std::max(0.f, s.SlowFBForce * mass * EngineValue())));
                step.y = dt;
            }
            break;
        case ActionCode::BackPressed:
            back = true;
            if (!isOnGround) {
                if (isSlowTransform)
                    addRelativeForce(Vec3(0, 0, -std::max(0.f, s.SlowFBForce * mass * EngineValue())));
                step.y = -dt;
            }
            break;
        case ActionCode::LeftPressed:
            if (!isOnGround) {
                if (isSlowTransform) addRelativeForce(Vec3(-s.SlowLRForce * EngineValue() * mass, 0, 0));
                step.x = -dt;
            }
            break;
        case ActionCode::RightPressed:
            if (!isOnGround) {
                if (isSlowTransform) addRelativeForce(Vec3(s.SlowLRForce * EngineValue() * mass, 0, 0));
                step.x = dt;
            }
            break;
        case ActionCode::TurnLeftPressed:
            // Negative yaw turns left. The torque grows with mass, so the turn rate does not
            // depend on how heavy the craft is.
            if (!isOnGround) addRelativeTorque(Vec3(0, -5 * s.RotateForceSensitivity * mass, 0));
            break;
        case ActionCode::TurnRightPressed:
            if (!isOnGround) addRelativeTorque(Vec3(0, 5 * s.RotateForceSensitivity * mass, 0));
            break;
        case ActionCode::EngineUpSpeedPressed:
            EngineForce(engineForce + s.EngineUpStep);
            break;
        case ActionCode::EngineDownSpeedPressed:
            // With the default step of 0.5, a force of 0.3 ends at 0 and not below.
            EngineForce(std::max(0.f, engineForce - s.EngineDownStep));
            break;
        // Weapon codes are no business of the flight model, and SlowTransform was handled before
        // the loop.
        default:
            break;
        }
    }

    float lx = isSlowTransform ? s.SlowLRAngleSensitive : 1.f;
    float ly = isSlowTransform ? s.SlowFBAngleSensitive : 1.f;
    // Slow flight narrows the stick's range from 1 to the slow limits. Entering it with hMove.y at
    // 0.8 and a limit of 0.1 cuts the stick to 0.1 in the same step.
    hMove.x = m::clamp(hMove.x + step.x, -lx, lx);
    hMove.y = m::clamp(hMove.y + step.y, -ly, ly);
}

void HelicopterPhysicsModel::ProcessingPhysics() {
    // Comes before settings(), so a craft without a model does nothing and does not throw.
    if (!Model) return;
    HelicopterPhysicSettings& s = settings();
    const float dt = engine().time().deltaTime;
    const float mass = this->mass();
    const float e = EngineValue();
    sky::Transform& body = Model->transform();

    // Lift: the ray tilts with the body; a miss keeps the last hit.
    Vec3 origin = body.position();
    sky::RaycastHit hit;
    if (castGround(origin, -body.up(), kGroundRayLength, static_cast<uint32_t>(s.GroundLayerMask), hit)) {
        distanceToGround = hit.distance;
        pointToGround = hit.point;
        isOnGround = hit.distance < kOnGroundDistance;
    }
    float lift = 0;
    // Lift fades with height: a height force of 35 gives 28 at y = 7 and nothing from y = 35 up.
    // The test keeps a zero height force out of the division.
    if (currentHeightForce > 0) lift = currentHeightForce * (1 - m::clamp01(origin.y / currentHeightForce));
    // The vertical speed is zero where lift times e equals 9.8. With a height force of 35 and a
    // full engine that is at y = 25.2; below it the craft rises, above it sinks.
    Model->setVelocity(Vec3(0, 1, 0) * ((lift * mass * e - 9.8f * mass) * dt));

    // Move.
    if (!isSlowTransform) {
        // Forward stick dulls the turn: with a sensitivity of 1.5, hMove.y of 0.5 gives 1.25 and 1
        // gives 0.5. Centred or pulled back, it stays at 1.5.
        float turnSens = m::lerp(s.TurnForceSensitivity, s.TurnForceSensitivity - std::fabs(hMove.y),
                                 std::max(0.f, hMove.y));
        // Eases towards the target instead of jumping, at a rate that TurnForce sets as well.
        hTurn = m::lerp(hTurn, hMove.x * s.TurnForce * turnSens, dt * s.TurnForce);
        addRelativeTorque(Vec3(0, hTurn * mass, 0));
        // Each branch clamps at zero, so there is no thrust while the stick is still on the other
        // side of the centre. Backward thrust is half as strong: at full stick and engine with the
        // default 15 it is 7.5 times the mass.
        if (!back)
            addRelativeForce(Vec3(0, 0, std::max(0.f, hMove.y * s.ForwardForce * e * mass)));
        else
            addRelativeForce(Vec3(0, 0, -std::max(0.f, hMove.y * s.ForwardForce * -0.5f * e * mass)));
    }

    // Tilt: pitch and roll follow the stick; the yaw is left to the torques.
    hTilt.x = m::lerp(hTilt.x, hMove.x * s.LRTiltAngle, dt);
    hTilt.y = m::lerp(hTilt.y, hMove.y * s.FBTiltAngle, dt);
    // Read back from the body, so that writing the rotation below keeps the heading the torques
    // produced.
    float yaw = body.localEulerAngles().y;
    // Roll is negated: a stick to the right gives a negative z angle.
    body.setLocalRotation(m::euler(hTilt.y, yaw, -hTilt.x));
}

bool HelicopterPhysicsModel::castGround(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask,
                                        sky::RaycastHit& hit) {
    return engine().physics().raycast(origin, direction, hit, maxDistance, mask);
}

void HelicopterPhysicsModel::addRelativeForce(Vec3 force) {
    // The check matters to ApplyPhysicActions, which does not test Model itself.
    if (Model) Model->addRelativeForce(force);
}

void HelicopterPhysicsModel::addRelativeTorque(Vec3 torque) {
    if (Model) Model->addRelativeTorque(torque);
}

SKY_CLASS_NAMED(HelicopterPhysicsModel, "HelicopterPhysicsModel", r) {
    using H = HelicopterPhysicsModel;
    r.base<PlayerPhysicsModel>();
    r.field("engineForce", &H::engineForce);
    r.field("distanceToGround", &H::distanceToGround);
    r.field("pointToGround", &H::pointToGround);
    r.field("currentHeightForce", &H::currentHeightForce);
    r.field("hMove", &H::hMove);
    r.field("hTilt", &H::hTilt);
    r.field("hTurn", &H::hTurn);
    r.field("isOnGround", &H::isOnGround);
    r.field("isSlowTransform", &H::isSlowTransform);
    r.field("back", &H::back);
    r.op("InitStartState", &H::InitStartState);
}

} // namespace Aerokit::PhysicsModel
