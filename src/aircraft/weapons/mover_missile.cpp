// SPDX-License-Identifier: MIT
#include "aircraft/weapons/mover_missile.h"

#include "aircraft/weapons/alarm/weapon_alarm.h"
#include "aircraft/weapons/damage.h"
#include "aircraft/weapons/tagged_objects.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace Aerokit::Weapons {

using sky::Vec3;

// Steers a missile and keeps its target's alarm informed. Initialize starts the life timer and
// caches the body, the physics step sets the velocity, and Processing handles the early explosion,
// turning, target loss and seeking. Target changes from those steps come through this setter,
// which announces the missile to a new target's alarm and cancels the warning when the target is
// cleared.
void MoverMissile::Target(sky::Ref<sky::SceneObject> value) {
    if (!value && target_)
        SetFollowAlarm(target_.get(), false);
    else if (value)
        SetFollowAlarm(value.get(), true);
    target_ = value;
}

void MoverMissile::SetFollowAlarm(sky::SceneObject* obj, bool isBeginFollow) {
    if (!obj) return;
    auto* alarm = obj->getBehaviour<Alarm::WeaponAlarm>();
    if (!alarm) return;
    if (isBeginFollow)
        alarm->StartRocketFollowPlayer(&sceneObject());
    else
        alarm->CancelRocketFollowPlayer(&sceneObject());
}

void MoverMissile::Initialize() {
    timeCount = engine().time().time;
    engine().destroy(sceneObject(), LifeTime);
    body_ = getBehaviour<sky::Rigidbody>();
}

// Clearing target_ directly sends nothing to an alarm; onDestroy does the cancelling. The exploded
// flag must be lowered, or the next flight would skip its timed explosion.
void MoverMissile::onReuse() {
    body_.reset();
    target_.reset();
    exploded_ = false;
}

// Without this the target's alarm would not be told that the missile is gone.
void MoverMissile::onDestroy() {
    if (target_) SetFollowAlarm(target_.get(), false);
    body_.reset();
}

void MoverMissile::PhysicsProcessing() {
    sky::Rigidbody* body = body_.get();
    if (!body) return;
    sky::Engine& e = engine();
    const float dt = e.time().fixedDeltaTime;
    Vec3 v = transform().forward() * Speed * dt;
    v += Vec3(e.randomRange(-Noise.x, Noise.x), e.randomRange(-Noise.y, Noise.y),
              e.randomRange(-Noise.z, Noise.z));
    body->setVelocity(v);
    if (Speed < SpeedMax) Speed += SpeedMult * dt;
}

void MoverMissile::Processing() {
    if (sceneObject().destroyed()) return;
    sky::Engine& e = engine();
    const float t = e.time().time;
    // Goes off before the destruction scheduled in Initialize, which would remove the missile
    // without a blast: with LifeTime 5, this happens 4.5 seconds after the start. A missile with
    // no Damage part flies on until that destruction.
    if (!exploded_ && t >= timeCount + LifeTime - 0.5f)
        if (auto* dmg = getBehaviour<Damage>()) {
            exploded_ = true;
            dmg->Active();
            return;
        }
    if (target_) {
        Vec3 me = transform().position();
        Vec3 to = target_->transform().position() - me;
        if (glm::length(to) > 1e-6f) {
            sky::Quat look = sky::math::lookRotation(glm::normalize(to));
            // Turns by a share of the remaining angle: Damping 3 and a 0.02 second frame give 6
            // percent. The clamp stops a long frame from turning past the target.
            transform().setRotation(
                glm::slerp(transform().rotation(), look, sky::math::clamp01(e.time().deltaTime * Damping)));
        }
        // Tested after the turn, so this frame's steering counts. A cosine of 0.5 allows 60
        // degrees off the nose.
        if (directionCosine(transform().forward(), me, target_->transform().position()) < TargetLockDirection)
            Target(nullptr);
    }
    if (Seeker) {
        SetTargetForSeek();
        // A seeker that has just lost its target is still locked, so the search above returns at
        // once; unlocking here lets it search again on the next frame.
        if (!target_) locked = false;
    }
}

void MoverMissile::SetTargetForSeek() {
    if (locked || target_) return;
    const Vec3 me = transform().position();
    const Vec3 fwd = transform().forward();
    float nearest = 2147483648.0f;
    for (const std::string& tag : TargetTag)
        for (sky::SceneObject* o : taggedObjects(engine(), tag)) {
            if (o->destroyed()) continue;
            Vec3 p = o->transform().position();
            float d = sky::math::distance(p, me);
            if (directionCosine(fwd, me, p) < TargetLockDirection || !(d < static_cast<float>(DistanceLock)))
                continue;
            // The nearest distance carries over between tags, so candidates at 50, 30 and 40 leave
            // the one at 30 as target.
            if (d < nearest) {
                Target(o);
                nearest = d;
            }
            locked = true;
        }
}

SKY_CLASS_NAMED(MoverMissile, "MoverMissile", r) {
    using M = MoverMissile;
    r.base<Weapon>();
    r.field("Damping", &M::Damping);
    r.field("Speed", &M::Speed);
    r.field("SpeedMax", &M::SpeedMax);
    r.field("SpeedMult", &M::SpeedMult);
    r.field("Noise", &M::Noise);
    r.field("TargetLockDirection", &M::TargetLockDirection);
    r.field("DistanceLock", &M::DistanceLock);
    r.field("Seeker", &M::Seeker);
    r.field("LifeTime", &M::LifeTime);
    r.field("locked", &M::locked);
    r.field("timeCount", &M::timeCount);
}

} // namespace Aerokit::Weapons
