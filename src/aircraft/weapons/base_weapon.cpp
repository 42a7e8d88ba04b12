// SPDX-License-Identifier: MIT
#include "aircraft/weapons/base_weapon.h"

namespace Aerokit::Weapons {

// Lets a weapon spare certain objects: null or a tag found in IgnoreTag gives false, and an empty
// list passes every object. TargetTag plays no part.
bool BaseWeapon::DoDamageCheck(const sky::SceneObject* obj) const {
    if (!obj) return false;
    for (const std::string& t : IgnoreTag)
        if (obj->tag() == t) return false;
    return true;
}

SKY_CLASS_NAMED(BaseWeapon, "BaseWeapon", r) {
    r.field("Owner", &BaseWeapon::Owner);
    r.field("TargetTag", &BaseWeapon::TargetTag);
    r.field("IgnoreTag", &BaseWeapon::IgnoreTag);
}

} // namespace Aerokit::Weapons
