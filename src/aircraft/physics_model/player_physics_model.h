// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/physics_model/action_model.h"
#include "aircraft/physics_model/physic_settings.h"
#include "platform/physics/physics.h"

namespace Aerokit::PhysicsModel {

class PlayerPhysicsModel : public ActionModel {
  public:
    sky::Ref<::Aerokit::PhysicsModel::PhysicSettings> PhysicSettings;
    sky::Ref<sky::Rigidbody> Model;
    // The transform of Model's object (this model's own is sceneObject().transform()).
    sky::Transform* transform = nullptr;

    virtual void InitializeModel(sky::Transform& model);
    virtual void InitializeModel(sky::Transform& model, ::Aerokit::PhysicsModel::PhysicSettings* settings);
    // Does nothing here, so a subclass without physics of its own need not override it.
    virtual void ProcessingPhysics() {}
};

} // namespace Aerokit::PhysicsModel
