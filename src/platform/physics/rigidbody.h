// SPDX-License-Identifier: MIT
#pragma once
// A body the physics world moves: mass, drag, gravity, forces and the pose it keeps.
#include <memory>

#include "platform/physics/physics_types.h"

namespace sky {

class Rigidbody : public Behaviour {
  public:
    Rigidbody();
    ~Rigidbody() override;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool k);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second, world frame
    void setAngularVelocity(Vec3 w);
    Vec3 position() const;
    Quat rotation() const;
    void movePosition(Vec3 p);
    void moveRotation(Quat q);
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Linear fall-off from `strength` at the centre to 0 at `radius`; `upwardsModifier`
    // lifts the apparent centre below the body, as such engines do.
    void addExplosionForce(float strength, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    void wakeUp();
    bool reusable() const override { return true; }
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

    struct State;
    State* state() const { return state_.get(); }

  private:
    bool kinematic_ = false;
    std::unique_ptr<State> state_;
    friend class Physics;
};

} // namespace sky
