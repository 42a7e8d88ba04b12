// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace Aerokit::Controllers {

// Holds a rotor's axis, speed and angle between frames; the axis values also index the Euler angle
// vector, so they must stay 0 to 2.
enum class Axis { X = 0, Y = 1, Z = 2 };

// Spins a rotor about one local axis.
class RotorController : public sky::Behaviour {
  public:
    // In degrees per second; the setter's lower limit is 0.
    static constexpr float kMaxSpeed = 3000;

    Axis RotateAxis = Axis::Y;
    float StartRotarSpeed = 0;
    float _rotarSpeed = 0;
    float rotateDegree = 0;
    sky::Vec3 OriginalRotate{0};

    float RotarSpeed() const { return _rotarSpeed; }
    void RotarSpeed(float value);

    void start() override;
    void update() override;
};

} // namespace Aerokit::Controllers
