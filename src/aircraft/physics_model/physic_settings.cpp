// SPDX-License-Identifier: MIT
#include "aircraft/physics_model/physic_settings.h"

namespace Aerokit::PhysicsModel {

// Registers PhysicSettings under its own name, with Id as its single registered field.
SKY_CLASS_NAMED(PhysicSettings, "PhysicSettings", r) {
    r.field("Id", &PhysicSettings::Id);
}

} // namespace Aerokit::PhysicsModel
