// SPDX-License-Identifier: MIT
#pragma once
// The safe points of a level: its children become `play.targets` while the level's
// object set is switched on, so each level's runners flee to places of their own level.
#include "platform/scene/behaviour.h"

namespace skylift {

class SafePoints : public sky::Behaviour {
  public:
    void onEnable() override;
    void start() override;

  private:
    void publish();
};

} // namespace skylift
