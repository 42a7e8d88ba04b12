// SPDX-License-Identifier: MIT
#pragma once
// Flies forward at `speed` while it keeps looking at its target.
#include "platform/scene/behaviour.h"

namespace skylift {

class Look_AtForward : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> mainTarget;
    float speed = 3;

    void update() override;
};

} // namespace skylift
