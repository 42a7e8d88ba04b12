// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/input_model/action_code.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::PhysicsModel {

// Something that acts on one step's action list (the flight model, the weapons).
class ActionModel : public sky::Behaviour {
  public:
    virtual void ApplyPhysicActions(const ActionList& actions) {}
};

} // namespace Aerokit::PhysicsModel
