// SPDX-License-Identifier: MIT
#pragma once
#include <stdexcept>

#include "aircraft/physics_model/helicopter_physic_settings.h"
#include "aircraft/physics_model/player_physics_model.h"

namespace Aerokit::PhysicsModel {

// Raised when the model's settings are missing or belong to another kind of vehicle.
struct IncompatibleSettings : std::runtime_error {
    IncompatibleSettings() : std::runtime_error("No compatible type") {}
};

// The arcade flight model: vertical speed from an altitude-limited lift, thrust and
// bank-to-yaw from a smoothed stick, pitch and roll written straight from the stick.
class HelicopterPhysicsModel : public PlayerPhysicsModel {
  public:
    float engineForce = 0;
    float distanceToGround = 0;
    sky::Vec3 pointToGround{0};
    float currentHeightForce = 0;
    sky::Vec2 hMove{0};
    sky::Vec2 hTilt{0};
    float hTurn = 0;
    bool isOnGround = false;
    bool isSlowTransform = false;
    bool back = false;

    // Throws IncompatibleSettings ("No compatible type").
    HelicopterPhysicSettings& settings() const;
    float EngineValue() const;
    float EngineForce() const { return engineForce; }
    void EngineForce(float value);
    float DistanceToGround() const { return distanceToGround; }
    sky::Vec3 PointToGround() const { return pointToGround; }
    float CurrentHeightForce() const { return currentHeightForce; }

    void ApplyPhysicActions(const ActionList& actions) override;
    void InitializeModel(sky::Transform& model) override;
    void InitializeModel(sky::Transform& model, ::Aerokit::PhysicsModel::PhysicSettings* settings) override;
    void ProcessingPhysics() override;
    void InitStartState();

    static constexpr float kGroundRayLength = 300;
    static constexpr float kOnGroundDistance = 2;

  protected:
    // The body requests of one step; tests replace them to see what the model asks for.
    virtual bool castGround(sky::Vec3 origin, sky::Vec3 direction, float maxDistance, uint32_t mask,
                            sky::RaycastHit& hit);
    virtual void addRelativeForce(sky::Vec3 force);
    virtual void addRelativeTorque(sky::Vec3 torque);

  private:
    float mass() const;
};

} // namespace Aerokit::PhysicsModel
