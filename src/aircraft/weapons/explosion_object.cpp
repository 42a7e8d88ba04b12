// SPDX-License-Identifier: MIT
#include "aircraft/weapons/explosion_object.h"

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"

namespace Aerokit::Weapons {

// Plays one random sound, then throws Num copies of a debris template around itself, all within
// start. Each copy gets its own random offset, rotation, scale and push, and is scheduled for
// destruction as soon as it exists. The sound comes before the template check, so it is heard even
// when there is no debris to throw.
void ExplosionObject::start() {
    sky::Engine& e = engine();
    const sky::Vec3 at = transform().position();
    if (!Sounds.empty())
        e.audio().playClipAtPoint(
            Sounds[static_cast<size_t>(e.randomRange(0, static_cast<int>(Sounds.size())))], at);
    sky::SceneObject* proto = Prefab.empty() ? nullptr : e.templates().load(Prefab);
    if (!proto) return;
    for (int i = 0; i < Num; ++i) {
        // Whole numbers divided by 10 below give offsets in tenths: a roll of 7 becomes 0.7. The
        // wider y range lets debris start higher above the centre than below it.
        sky::Vec3 offset(static_cast<float>(e.randomRange(-10, 10)),
                         static_cast<float>(e.randomRange(-10, 20)),
                         static_cast<float>(e.randomRange(-10, 10)));
        sky::Quat rot =
            sky::math::euler(e.randomRange(0.f, 360.f), e.randomRange(0.f, 360.f), e.randomRange(0.f, 360.f));
        sky::SceneObject& debris = e.instantiate(*proto, at + offset / 10.f, rot);
        e.destroy(debris, LifeTimeObject);
        int scale = RandomScale ? e.randomRange(1, Scale) : Scale;
        // A scale below 1 keeps the template's own size, so debris is never flattened or mirrored.
        if (scale >= 1) debris.transform().setLocalScale(sky::Vec3(static_cast<float>(scale)));
        if (auto* body = debris.getBehaviour<sky::Rigidbody>())
            body->addForce(sky::Vec3(e.randomRange(-Force.x, Force.x), e.randomRange(-Force.y, Force.y),
                                     e.randomRange(-Force.z, Force.z)));
    }
}

SKY_CLASS_NAMED(ExplosionObject, "ExplosionObject", r) {
    using X = ExplosionObject;
    r.field("Force", &X::Force);
    r.field("Prefab", &X::Prefab);
    r.field("Num", &X::Num);
    r.field("Scale", &X::Scale);
    r.field("Sounds", &X::Sounds);
    r.field("LifeTimeObject", &X::LifeTimeObject);
    r.field("RandomScale", &X::RandomScale);
}

} // namespace Aerokit::Weapons
