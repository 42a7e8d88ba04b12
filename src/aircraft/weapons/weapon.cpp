// SPDX-License-Identifier: MIT
#include "aircraft/weapons/weapon.h"

namespace Aerokit::Weapons {

// Registers the weapon fields; Target goes through accessors that call the virtual pair, so
// setting it on a missile also updates the alarm.
SKY_CLASS_NAMED(Weapon, "Weapon", r) {
    sky::declareEnum<WeaponType>(
        {"Standard", "WeaponMinigun", "WeaponMortar", "WeaponMiniRocket", "WeaponRocket", "WeaponBomb"});
    r.base<BaseWeapon>();
    r.field("WeaponType", &Weapon::WeaponType);
    r.field("RigidbodyProjectile", &Weapon::RigidbodyProjectile);
    r.property("Target", &Weapon::getTarget, &Weapon::setTarget);
}

} // namespace Aerokit::Weapons
