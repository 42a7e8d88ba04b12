// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Bobs the logo between its place and y 0.5 once the screen has settled.
class LogoEffect : public sky::Behaviour {
  public:
    void start() override;
    void EffectIt();
};

} // namespace skylift
