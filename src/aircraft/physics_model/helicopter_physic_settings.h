// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/physics_model/physic_settings.h"

namespace Aerokit::PhysicsModel {

// Holds the default tuning of the helicopter flight model, which reads these as limits, step sizes
// and force factors.
class HelicopterPhysicSettings : public PhysicSettings {
  public:
    float TurnForce = 3.0f;
    float ForwardForce = 15.0f;
    float TurnForceSensitivity = 1.5f;
    float RotateForceSensitivity = 1.3f;
    float FBTiltAngle = 20.0f;
    float LRTiltAngle = 30.0f;
    float MaxHeigthUpForce = 100.0f;
    float EngineForceMax = 60.0f;
    // Added per SpeedUpPressed and scaled by EngineValue(): at half engine force the step is 0.1.
    float HeightForceUpStep = 0.2f;
    float HeightForceDownStep = 0.22f;
    float EngineUpStep = 0.2f;
    // Taken off once per action, not scaled by time.
    float EngineDownStep = 0.5f;
    float SlowFBAngleSensitive = 0.1f;
    float SlowLRAngleSensitive = 0.1f;
    float SlowFBForce = 8.0f;
    float SlowLRForce = 3.0f;
    int GroundLayerMask = 1; // a bit per layer: only layer 0
};

} // namespace Aerokit::PhysicsModel
