// SPDX-License-Identifier: MIT
#include "aircraft/weapons/player_damage_manager.h"

#include "platform/physics/physics.h"

namespace Aerokit::Weapons {

// Ground contact goes through the inherited ApplyDamage, so hit sound, health limits and death
// work as for any hit; other tags are ignored.
void PlayerDamageManager::onTriggerEnter(sky::Collider& other) {
    if (other.sceneObject().compareTag("Ground")) ApplyDamage(GroundDamage);
}

SKY_CLASS_NAMED(PlayerDamageManager, "PlayerDamageManager", r) {
    r.base<DamageManager>();
    r.field("GroundDamage", &PlayerDamageManager::GroundDamage);
}

} // namespace Aerokit::Weapons
