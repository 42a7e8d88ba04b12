// SPDX-License-Identifier: MIT
#include "aircraft/physics_model/helicopter_physic_settings.h"

namespace Aerokit::PhysicsModel {

// Registers the helicopter's tuning values by name on top of those of PhysicSettings. There is no
// logic here: HelicopterPhysicsModel fetches the object through settings() whenever it needs a
// value, so a changed number takes effect at the next read.
SKY_CLASS_NAMED(HelicopterPhysicSettings, "HelicopterPhysicSettings", r) {
    using S = HelicopterPhysicSettings;
    r.base<PhysicSettings>();
    r.field("TurnForce", &S::TurnForce);
    r.field("ForwardForce", &S::ForwardForce);
    r.field("TurnForceSensitivity", &S::TurnForceSensitivity);
    r.field("RotateForceSensitivity", &S::RotateForceSensitivity);
    r.field("FBTiltAngle", &S::FBTiltAngle);
    r.field("LRTiltAngle", &S::LRTiltAngle);
    r.field("MaxHeigthUpForce", &S::MaxHeigthUpForce);
    // Both the cap of the engine force and the divisor of EngineValue(), so raising it weakens an
    // unchanged engine force.
    r.field("EngineForceMax", &S::EngineForceMax);
    r.field("HeightForceUpStep", &S::HeightForceUpStep);
    r.field("HeightForceDownStep", &S::HeightForceDownStep);
    r.field("EngineUpStep", &S::EngineUpStep);
    r.field("EngineDownStep", &S::EngineDownStep);
    r.field("SlowFBAngleSensitive", &S::SlowFBAngleSensitive);
    r.field("SlowLRAngleSensitive", &S::SlowLRAngleSensitive);
    r.field("SlowFBForce", &S::SlowFBForce);
    r.field("SlowLRForce", &S::SlowLRForce);
    r.field("GroundLayerMask", &S::GroundLayerMask);
}

} // namespace Aerokit::PhysicsModel
