// SPDX-License-Identifier: MIT
#pragma once
// On the lift zone: a person group or animal that hovers inside it is raised straight
// up while nothing else is; one that leaves it sinks back.
#include "platform/scene/behaviour.h"

namespace skylift {

class LiftIt : public sky::Behaviour {
  public:
    void onTriggerStay(sky::Collider& other) override;
    void onTriggerExit(sky::Collider& other) override;
    void Lift();
};

} // namespace skylift
