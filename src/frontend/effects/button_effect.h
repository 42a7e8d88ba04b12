// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Rocks a button gently about its face.
class ButtonEffect : public sky::Behaviour {
  public:
    void start() override;
};

} // namespace skylift
