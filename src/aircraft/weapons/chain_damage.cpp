// SPDX-License-Identifier: MIT
#include "aircraft/weapons/chain_damage.h"

#include "aircraft/weapons/tagged_objects.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace Aerokit::Weapons {

// Spawns chain objects at this weapon's position and turns each one towards a tagged object that
// lies within Distance and inside the forward cone. The candidates come from the shared per-frame
// tag cache, which may still hold objects destroyed since, so each is checked before use. The
// count runs across all tags, while the distance limit starts afresh for each tag.
void ChainDamage::Initialize() {
    sky::Engine& e = engine();
    sky::SceneObject* proto = ChainObject.empty() ? nullptr : e.templates().load(ChainObject);
    const sky::Vec3 me = transform().position();
    int count = 0;
    for (const std::string& tag : TargetTag) {
        const auto& objs = taggedObjects(e, tag);
        if (objs.empty()) continue;
        float limit = static_cast<float>(Distance);
        for (sky::SceneObject* o : objs) {
            if (!o || o->destroyed()) continue;
            sky::Vec3 p = o->transform().position();
            float d = sky::math::distance(p, me);
            if (!(d < limit)) continue;
            if (proto && directionCosine(transform().forward(), me, p) >= Direction && count <= NumberChain) {
                sky::SceneObject& chain = e.instantiate(*proto, me, transform().rotation());
                chain.transform().lookAt(p);
                ++count;
            }
            // Later objects of this tag must be nearer than this one: at distances 60, 80 and 40
            // the second is skipped.
            limit = d;
        }
    }
}

SKY_CLASS_NAMED(ChainDamage, "ChainDamage", r) {
    r.base<DamageBase>();
    r.field("ChainObject", &ChainDamage::ChainObject);
    r.field("NumberChain", &ChainDamage::NumberChain);
    r.field("Distance", &ChainDamage::Distance);
    r.field("Direction", &ChainDamage::Direction);
}

} // namespace Aerokit::Weapons
