// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Opens the credits screen (the "CreditsScreen" template) over the current screen; the
// main menu's and the pause screen's Credits buttons call Open.
class OpenCredits : public sky::Behaviour {
  public:
    void Open();
};

} // namespace skylift
