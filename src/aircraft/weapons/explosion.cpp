// SPDX-License-Identifier: MIT
#include "aircraft/weapons/explosion.h"

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace Aerokit::Weapons {

// Pushes rigid bodies around it once, at start, and plays one random sound if there are any. The
// static hit list is shared by all instances and refilled by each query, so its contents mean
// nothing after this call.
void Explosion::start() {
    sky::Engine& e = engine();
    const sky::Vec3 at = transform().position();
    static std::vector<sky::Collider*> hits;
    e.physics().overlapSphere(at, static_cast<float>(Radius), hits);
    if (!Sounds.empty())
        e.audio().playClipAtPoint(
            Sounds[static_cast<size_t>(e.randomRange(0, static_cast<int>(Sounds.size())))], at);
    // Colliders without a rigid body are skipped.
    for (sky::Collider* c : hits)
        if (sky::Rigidbody* body = c->attachedRigidbody())
            body->addExplosionForce(static_cast<float>(Force), at, static_cast<float>(Radius), 3.0f);
}

SKY_CLASS_NAMED(Explosion, "Explosion", r) {
    r.field("Force", &Explosion::Force);
    r.field("Radius", &Explosion::Radius);
    r.field("Sounds", &Explosion::Sounds);
}

} // namespace Aerokit::Weapons
