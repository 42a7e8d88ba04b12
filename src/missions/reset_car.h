// SPDX-License-Identifier: MIT
#pragma once
// A car taken off the road is lifted to a local height of 2.8, so that it drops back onto
// the road when it comes back.
#include "platform/scene/behaviour.h"

namespace skylift {

class ResetCar : public sky::Behaviour {
  public:
    static constexpr float kHeight = 2.8f;
    void onDisable() override;
};

} // namespace skylift
