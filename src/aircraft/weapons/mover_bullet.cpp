// SPDX-License-Identifier: MIT
#include "aircraft/weapons/mover_bullet.h"

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace Aerokit::Weapons {

// Schedules the bullet's end and caches its rigid body, which the physics step then drives.
// Normally the step sets the velocity along the forward axis; for a rigid-body projectile it
// leaves the velocity alone and turns the object to follow it.
void MoverBullet::Initialize() {
    engine().destroy(sceneObject(), static_cast<float>(Lifetime));
    body_ = getBehaviour<sky::Rigidbody>();
}

void MoverBullet::onReuse() {
    body_.reset();
    target_.reset();
}

void MoverBullet::PhysicsProcessing() {
    sky::Rigidbody* body = body_.get();
    if (!body) return;
    if (RigidbodyProjectile) {
        sky::Vec3 v = body->velocity();
        // A body almost at rest has no direction to face, and normalizing a zero vector would give
        // NaN.
        if (glm::length(v) > 1e-6f) transform().setRotation(sky::math::lookRotation(glm::normalize(v)));
    } else {
        body->setVelocity(transform().forward() * Speed);
    }
    if (Speed < SpeedMax) Speed += SpeedMult * engine().time().fixedDeltaTime;
}

SKY_CLASS_NAMED(MoverBullet, "MoverBullet", r) {
    r.base<Weapon>();
    r.field("Lifetime", &MoverBullet::Lifetime);
    r.field("Speed", &MoverBullet::Speed);
    r.field("SpeedMax", &MoverBullet::SpeedMax);
    r.field("SpeedMult", &MoverBullet::SpeedMult);
}

} // namespace Aerokit::Weapons
