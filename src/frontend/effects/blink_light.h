// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Switches its light on and off, 0.8 s each.
class BlinkLight : public sky::Behaviour {
  public:
    void start() override;
    void On();
    void Off();
};

} // namespace skylift
