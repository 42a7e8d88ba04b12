// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

// Turns its object with the pointer (a manual gun head).
class MouseLook : public sky::Behaviour {
  public:
    RotationAxes Axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15, sensitivityY = 15;
    float minimumX = -360, maximumX = 360;
    float minimumY = -60, maximumY = 60;
    float rotationX = 0, rotationY = 0;

    void update() override;
};

} // namespace Aerokit::Weapons
