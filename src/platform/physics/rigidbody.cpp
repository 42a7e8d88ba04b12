// SPDX-License-Identifier: MIT
// A rigid body's side of the physics world: its forces, velocities and moves, applied to
// its Bullet body.
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_impl.h"
#include "platform/scene/world.h"

namespace sky {

// Joins the physics world on enable and leaves it on disable or destruction, while the state and
// its Bullet body survive a disable. Velocity and pose are read straight from Bullet once that
// body exists. Velocity setters and forces are ignored before then and while the body is
// kinematic; otherwise they also wake it. Moves go to the transform first, and a dynamic body is
// updated along with it.
Rigidbody::Rigidbody() = default;
// Physics keeps plain pointers to its bodies, so one that is still registered has to be taken out
// before it goes.
Rigidbody::~Rigidbody() {
    if (state_ && state_->registered) state_->impl->removeBody(*this);
}

void Rigidbody::onEnable() {
    if (!state_) state_ = std::make_unique<State>();
    if (!state_->registered) world().service<Physics>().impl().addBody(*this);
}
void Rigidbody::onDisable() {
    if (state_ && state_->registered) state_->impl->removeBody(*this);
}

void Rigidbody::setKinematic(bool k) {
    kinematic_ = k;
    // Takes effect at once so velocities read right after the switch are the body's own.
    if (state_ && state_->registered) state_->impl->applyBodyParams(*this);
}

Vec3 Rigidbody::velocity() const {
    return state_ && state_->rb ? v3(state_->rb->getLinearVelocity()) : Vec3(0);
}
void Rigidbody::setVelocity(Vec3 v) {
    if (!state_ || !state_->rb || kinematic_) return;
    state_->rb->setLinearVelocity(bt(v));
    state_->rb->activate(true);
}
Vec3 Rigidbody::angularVelocity() const {
    return state_ && state_->rb ? v3(state_->rb->getAngularVelocity()) : Vec3(0);
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!state_ || !state_->rb || kinematic_) return;
    // Multiplying by the angular factor drops spin on frozen axes: with x frozen, (3, 1, 0)
    // becomes (0, 1, 0).
    state_->rb->setAngularVelocity(bt(w) * state_->rb->getAngularFactor());
    state_->rb->activate(true);
}
Vec3 Rigidbody::position() const {
    return state_ && state_->rb ? v3(state_->rb->getWorldTransform().getOrigin()) : transform().position();
}
Quat Rigidbody::rotation() const {
    return state_ && state_->rb ? q4(state_->rb->getWorldTransform().getRotation()) : transform().rotation();
}
// A dynamic body jumps at once, and its version is recorded so syncPoses does not teleport it
// again. A kinematic body changes only its transform here; syncPoses passes that on in a way that
// lets Bullet derive a velocity from it.
void Rigidbody::movePosition(Vec3 p) {
    transform().setPosition(p);
    if (state_ && state_->rb && !kinematic_) {
        btTransform t = state_->rb->getWorldTransform();
        t.setOrigin(bt(p));
        state_->rb->setWorldTransform(t);
        state_->rb->setInterpolationWorldTransform(t);
        state_->version = transform().version();
        state_->rb->activate(true);
    }
}
void Rigidbody::moveRotation(Quat q) {
    transform().setRotation(q);
    if (state_ && state_->rb && !kinematic_) {
        btTransform t = state_->rb->getWorldTransform();
        t.setRotation(bt(q));
        state_->rb->setWorldTransform(t);
        state_->rb->setInterpolationWorldTransform(t);
        state_->version = transform().version();
        state_->rb->activate(true);
    }
}

// Force and Acceleration build up until the next step, while Impulse and VelocityChange alter the
// velocity at once. With mass 2, a value of 10 and a 0.02 s step, the gains in speed are 0.1 for
// Force, 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    btRigidBody* rb = state_->rb.get();
    // The same floor as in applyBodyParams, so the division matches the mass Bullet was given and
    // cannot be by zero.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force:
        rb->applyCentralForce(bt(f));
        break;
    case ForceMode::Acceleration:
        rb->applyCentralForce(bt(f * m));
        break;
    case ForceMode::Impulse:
        rb->setLinearVelocity(rb->getLinearVelocity() + bt(f / m) * rb->getLinearFactor());
        break;
    case ForceMode::VelocityChange:
        rb->setLinearVelocity(rb->getLinearVelocity() + bt(f) * rb->getLinearFactor());
        break;
    }
    rb->activate(true);
}
void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
    addForce(rotation() * f, mode);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    btRigidBody* rb = state_->rb.get();
    switch (mode) {
    case ForceMode::Force:
        rb->applyTorque(bt(t));
        break;
    case ForceMode::Acceleration: {
        // Inertia is one number per axis only in the body's own frame, so the acceleration is
        // turned into that frame, multiplied, and the torque turned back. Inertia (1, 2, 4) and
        // acceleration (0, 3, 0) on an unrotated body give torque (0, 6, 0).
        btVector3 local = rb->getWorldTransform().getBasis().transpose() * bt(t);
        btVector3 inertia = rb->getLocalInertia();
        rb->applyTorque(rb->getWorldTransform().getBasis() * (local * inertia));
        break;
    }
    case ForceMode::Impulse:
        rb->applyTorqueImpulse(bt(t));
        break;
    case ForceMode::VelocityChange:
        rb->setAngularVelocity(rb->getAngularVelocity() + bt(t) * rb->getAngularFactor());
        break;
    }
    rb->activate(true);
}
void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) {
    addTorque(rotation() * t, mode);
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    btRigidBody* rb = state_->rb.get();
    // Bullet takes the lever arm relative to the centre of mass, not a world point.
    btVector3 rel = bt(worldPoint) - rb->getCenterOfMassPosition();
    float m = std::max(mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force:
        rb->applyForce(bt(f), rel);
        break;
    case ForceMode::Acceleration:
        rb->applyForce(bt(f * m), rel);
        break;
    case ForceMode::Impulse:
        rb->applyImpulse(bt(f), rel);
        break;
    case ForceMode::VelocityChange:
        // Scaling by mass makes the change in linear velocity equal f; the spin still depends on
        // the body's inertia.
        rb->applyImpulse(bt(f * m), rel);
        break;
    }
    rb->activate(true);
}

void Rigidbody::addExplosionForce(float strength, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    Vec3 p = this->position();
    float d = glm::length(p - position);
    if (radius > 0 && d > radius) return;
    // Strength fades linearly to 0 at the edge: 100 with radius 10 at distance 4 pushes with 60. A
    // radius of 0 or less means no limit and no fading.
    float falloff = radius > 0 ? 1.f - d / radius : 1.f;
    // The centre sinks by the modifier, which tilts the push upwards.
    Vec3 c = position - Vec3(0, upwardsModifier, 0);
    // The distance above uses the real centre and only the direction uses the lowered one. A body
    // 3 to the side with a modifier of 4 is pushed along (0.6, 0.8, 0).
    Vec3 dir = p - c;
    float l = glm::length(dir);
    // A body right on the centre has no direction of its own, so it goes straight up.
    dir = l > 1e-6f ? dir / l : Vec3(0, 1, 0);
    addForce(dir * (strength * falloff), mode);
}

void Rigidbody::wakeUp() {
    if (state_ && state_->rb) state_->rb->activate(true);
}
// Also false for a body that has never been enabled, as it has no Bullet body yet.
bool Rigidbody::isSleeping() const {
    return state_ && state_->rb && !state_->rb->isActive();
}

SKY_CLASS(Rigidbody, r) {
    r.field("mass", &Rigidbody::mass);
    r.field("drag", &Rigidbody::drag);
    r.field("angularDrag", &Rigidbody::angularDrag);
    r.field("useGravity", &Rigidbody::useGravity);
    // A property rather than a field, so that a write goes through setKinematic and reaches Bullet
    // at once. The plain fields are noticed later, when applyBodyParams compares them.
    r.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
    r.field("freezeRotationX", &Rigidbody::freezeRotationX);
    r.field("freezeRotationY", &Rigidbody::freezeRotationY);
    r.field("freezeRotationZ", &Rigidbody::freezeRotationZ);
}

} // namespace sky
