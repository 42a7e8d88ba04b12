// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// The boot screen: opens the main menu 5 s after it starts.
class StartLoading : public sky::Behaviour {
  public:
    void start() override;
    void loadMainMenu();
};

} // namespace skylift
