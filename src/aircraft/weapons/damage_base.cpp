// SPDX-License-Identifier: MIT
#include "aircraft/weapons/damage_base.h"

namespace Aerokit::Weapons {

// Registers the effect and damage amount on top of BaseWeapon's fields, for derived classes to
// inherit.
SKY_CLASS_NAMED(DamageBase, "DamageBase", r) {
    r.base<BaseWeapon>();
    r.field("Effect", &DamageBase::Effect);
    r.field("Damage", &DamageBase::Damage);
}

} // namespace Aerokit::Weapons
