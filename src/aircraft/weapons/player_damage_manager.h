// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/weapons/damage_manager.h"

namespace Aerokit::Weapons {

// The player's health: also hurt by touching the ground.
class PlayerDamageManager : public DamageManager {
  public:
    int GroundDamage = 50;
    void onTriggerEnter(sky::Collider& other) override;
};

} // namespace Aerokit::Weapons
