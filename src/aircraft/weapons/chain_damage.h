// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "aircraft/weapons/damage_base.h"

namespace Aerokit::Weapons {

// Sends chain objects (lightning, shrapnel) from here towards nearby targets.
class ChainDamage : public DamageBase {
  public:
    std::string ChainObject; // template
    int NumberChain = 5;
    int Distance = 100;
    float Direction = 0.5f;

    void Initialize() override;
};

} // namespace Aerokit::Weapons
