// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Nudges an arrow sideways and back.
class LeftArrowEffect : public sky::Behaviour {
  public:
    void start() override;
};

} // namespace skylift
