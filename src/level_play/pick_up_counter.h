// SPDX-License-Identifier: MIT
#pragma once
// The HUD's pick-up counter: "delivered/quota" ("2/4"), updated on each capture. The
// quota is the level's pick-up count as the level setup left it; the counter pops a
// little each time it grows.
#include "platform/scene/behaviour.h"

namespace skylift {

class PickUpCounter : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> label; // a text; this object itself when empty

    void start() override;
    void update() override;

  private:
    int quota_ = -1;
    int shown_ = -1;
    float pop_ = 0;
};

} // namespace skylift
