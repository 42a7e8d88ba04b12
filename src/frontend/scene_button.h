// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/scene/behaviour.h"

namespace skylift {

// Opens a scene by name: the menu's way to the vehicle screen.
class SceneButton : public sky::Behaviour {
  public:
    std::string scene;
    void Open();
};

} // namespace skylift
