// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// A text that pops and plays "UpgradeSound" each time it is shown; it disables itself
// at the end, so enabling it again replays the whole effect.
class TextEffect : public sky::Behaviour {
  public:
    void onEnable() override;
    void Revert();
    void PlaySound();
    void FalseThis();
};

} // namespace skylift
