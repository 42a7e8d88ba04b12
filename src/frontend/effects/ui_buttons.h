// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

// Slides a panel's two or three buttons in, one after another, each time the panel is
// shown, and parks them off-screen again when it is hidden.
class UIButtons : public sky::Behaviour {
  public:
    std::vector<sky::Ref<sky::SceneObject>> bt;

    void onEnable() override;
    void onDisable() override;

  private:
    float delay = 0.25f;
    int i = 0;
    int j = 0;
};

} // namespace skylift
