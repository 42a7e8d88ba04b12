// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Nudges an arrow down and back.
class DownArrowEffect : public sky::Behaviour {
  public:
    void start() override;
};

} // namespace skylift
