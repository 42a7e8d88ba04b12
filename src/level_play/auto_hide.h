// SPDX-License-Identifier: MIT
#pragma once
// Hides its object a while after it was shown: short notices and flashes of the HUD.
#include "platform/scene/behaviour.h"

namespace skylift {

class AutoHide : public sky::Behaviour {
  public:
    float seconds = 2;
    void onEnable() override;
    void Hide();
};

} // namespace skylift
