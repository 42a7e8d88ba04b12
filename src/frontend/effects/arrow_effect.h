// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Makes an arrow throb.
class ArrowEffect : public sky::Behaviour {
  public:
    void start() override;
};

} // namespace skylift
