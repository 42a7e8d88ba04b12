// SPDX-License-Identifier: MIT
#include "aircraft/physics_model/player_physics_model.h"

namespace Aerokit::PhysicsModel {

// Binds a model to the vehicle it drives: the overload with settings stores them first and then
// calls the virtual one-argument form, so an override there already sees them, and Model takes the
// rigidbody found on the vehicle's object.
void PlayerPhysicsModel::InitializeModel(sky::Transform& model) {
    Model = model.sceneObject().getBehaviour<sky::Rigidbody>();
    transform = &model;
}

void PlayerPhysicsModel::InitializeModel(sky::Transform& model,
                                         ::Aerokit::PhysicsModel::PhysicSettings* settings) {
    PhysicSettings = settings;
    InitializeModel(model);
}

SKY_CLASS_NAMED(PlayerPhysicsModel, "PlayerPhysicsModel", r) {
    r.base<ActionModel>();
    r.field("PhysicSettings", &PlayerPhysicsModel::PhysicSettings);
    r.field("Model", &PlayerPhysicsModel::Model);
}

} // namespace Aerokit::PhysicsModel
