// SPDX-License-Identifier: MIT
#pragma once
// A camera mover for the end of a level: circles its target once the level is won, backs
// away from it once it is lost, and always looks at it.
#include "platform/scene/behaviour.h"

namespace skylift {

class Look_AtEffect : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> mainTarget;
    float rightSpeed = 0;
    float backSpeed = 0;
    int i = 0;

    void update() override;
};

} // namespace skylift
