// SPDX-License-Identifier: MIT
#include "combat_fixture.h"

#include "aircraft/weapons/damage_manager.h"
#include "platform/engine.h"

namespace combat_test {

// Builds a box target 2 units wide that stays inactive until its tag, place and health are set, so
// its behaviours wake fully configured; zero hp means no DamageManager.
sky::SceneObject& CombatTest::target(const std::string& name, sky::Vec3 at, const std::string& tag, int hp) {
    sky::SceneObject& o = engine.createObject(name);
    o.setActive(false);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addBehaviour<sky::BoxCollider>().size = sky::Vec3(2);
    if (hp > 0) o.addBehaviour<Aerokit::Weapons::DamageManager>().HP = hp;
    o.setActive(true);
    return o;
}

} // namespace combat_test
