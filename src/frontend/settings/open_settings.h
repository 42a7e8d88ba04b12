// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Opens the settings screen (the "SettingsScreen" template) over the current screen;
// the main menu's and the pause screen's Settings buttons call Open.
class OpenSettings : public sky::Behaviour {
  public:
    void Open();
};

} // namespace skylift
