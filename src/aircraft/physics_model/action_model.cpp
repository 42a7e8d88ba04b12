// SPDX-License-Identifier: MIT
#include "aircraft/physics_model/action_model.h"

namespace Aerokit::PhysicsModel {

SKY_CLASS_NAMED(ActionModel, "ActionModel", r) {}

} // namespace Aerokit::PhysicsModel
