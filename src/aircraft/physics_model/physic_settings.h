// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/scene/behaviour.h"

namespace Aerokit::PhysicsModel {

// Tuning values of one vehicle.
class PhysicSettings : public sky::Behaviour {
  public:
    std::string Id;
};

} // namespace Aerokit::PhysicsModel
