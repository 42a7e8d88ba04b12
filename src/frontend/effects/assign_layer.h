// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Puts its object on a layer when it starts.
class AssignLayer : public sky::Behaviour {
  public:
    int layer = 0;
    void start() override;
};

} // namespace skylift
