// SPDX-License-Identifier: MIT
#pragma once
// On the capture zone: a lifted pick-up that reaches it is delivered.
#include "platform/scene/behaviour.h"

namespace skylift {

class ConsumeIt : public sky::Behaviour {
  public:
    void onTriggerEnter(sky::Collider& other) override;
};

} // namespace skylift
