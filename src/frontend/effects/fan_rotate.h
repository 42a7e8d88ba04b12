// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Spins its object about one of its own axes.
class FanRotate : public sky::Behaviour {
  public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    Axis RotateAxis = Axis::Y;
    int speed = 90;
    void update() override;
};

} // namespace skylift
