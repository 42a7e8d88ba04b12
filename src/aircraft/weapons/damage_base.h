// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "aircraft/weapons/base_weapon.h"

namespace Aerokit::Weapons {

// What a projectile carries to its hit: an impact effect and an amount of damage.
class DamageBase : public BaseWeapon {
  public:
    std::string Effect; // template spawned on impact
    int Damage = 20;
};

} // namespace Aerokit::Weapons
