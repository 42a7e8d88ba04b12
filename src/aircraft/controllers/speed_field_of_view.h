// SPDX-License-Identifier: MIT
#pragma once
// Widens the follow camera's view a little with the craft's speed, so fast flight feels
// fast; hovering keeps the base view.
#include "platform/scene/behaviour.h"

class SpeedFieldOfView : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> Target; // the craft (its rigid body's speed)
    float BaseFieldOfView = 60;
    float ExtraFieldOfView = 9; // added at FullSpeed and above
    float FullSpeed = 30;       // world units per second
    float Rate = 2;             // per second

    void lateUpdate() override;
    // The view the camera eases towards at this speed.
    float goal(float speed) const;
};
