// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Breathes a button in and out for as long as it exists.
class ScaleBtnEffect : public sky::Behaviour {
  public:
    void start() override;
};

} // namespace skylift
