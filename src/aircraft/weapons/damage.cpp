// SPDX-License-Identifier: MIT
#include "aircraft/weapons/damage.h"

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"

namespace Aerokit::Weapons {

namespace {
// Reused by every explosion: a steady firefight does not allocate for its blasts.
std::vector<sky::Collider*>& overlapScratch() {
    static std::vector<sky::Collider*> v;
    return v;
}

void ignoreAll(sky::Physics& physics, sky::Collider& mine, sky::SceneObject& root) {
    for (sky::Collider* c : root.getBehavioursInChildren<sky::Collider>(true))
        physics.ignoreCollision(mine, *c);
}
} // namespace

void Damage::Initialize() {
    // The delay counts from the start even when the owner has no collider, so a timed
    // charge dropped by such an owner does not go off at once.
    timetemp = engine().time().time;
    if (!Owner) return;
    sky::Collider* ownerCollider = Owner->getBehaviour<sky::Collider>();
    sky::Collider* mine = getBehaviour<sky::Collider>();
    if (!ownerCollider || !mine) return;
    sky::Physics& physics = engine().physics();
    physics.ignoreCollision(*mine, *ownerCollider);
    ignoreAll(physics, *mine, Owner->transform().root().sceneObject());
}

void Damage::update() {
    if (HitedActive && TimeActive <= 0) return;
    if (engine().time().time >= timetemp + TimeActive) Active();
}

void Damage::onTriggerEnter(sky::Collider& other) {
    SetDemage(&other.sceneObject());
}
void Damage::onCollisionEnter(const sky::Collision& collision) {
    SetDemage(collision.sceneObject);
}

void Damage::SetDemage(sky::SceneObject* obj) {
    if (!obj || !HitedActive || !DoDamageCheck(obj) || obj->tag() == sceneObject().tag()) return;
    if (!Explosive) NormalDamage(obj);
    Active();
}

void Damage::NormalDamage(sky::SceneObject* obj) {
    if (obj) obj->sendMessage("ApplyDamage", DamageBase::Damage);
}

void Damage::Active() {
    // Contact and timer may both fire in one frame; the projectile goes off once.
    if (active_ || sceneObject().destroyed()) return;
    active_ = true;
    sky::Engine& e = engine();
    if (!Effect.empty())
        if (sky::SceneObject* proto = e.templates().load(Effect)) {
            sky::SceneObject& fx = e.instantiate(*proto, transform().position(), transform().rotation());
            e.destroy(fx, 3);
        }
    if (Explosive) ExplosionDamage();
    e.destroy(sceneObject());
}

void Damage::ExplosionDamage() {
    sky::Engine& e = engine();
    const sky::Vec3 at = transform().position();
    auto& hits = overlapScratch();
    e.physics().overlapSphere(at, ExplosionRadius, hits);
    // Handlers may explode more charges, which reuse the scratch list: walk a stable count
    // of entries by index and stop if the list was refilled under us.
    const size_t n = hits.size();
    for (size_t i = 0; i < n && i < hits.size(); ++i) {
        sky::Collider* c = hits[i];
        if (!c) continue;
        sky::SceneObject& obj = c->sceneObject();
        if (!DoDamageCheck(&obj)) continue;
        sky::Rigidbody* body = obj.getBehaviour<sky::Rigidbody>();
        sky::Ref<sky::Rigidbody> keep(body);
        obj.sendMessage("ApplyDamage", DamageBase::Damage);
        if (keep) keep->addExplosionForce(ExplosionForce, at, ExplosionRadius, 3.0f);
    }
}

SKY_CLASS_NAMED(Damage, "Damage", r) {
    r.base<DamageBase>();
    r.field("Explosive", &Damage::Explosive);
    r.field("ExplosionRadius", &Damage::ExplosionRadius);
    r.field("ExplosionForce", &Damage::ExplosionForce);
    r.field("HitedActive", &Damage::HitedActive);
    r.field("TimeActive", &Damage::TimeActive);
    r.field("timetemp", &Damage::timetemp);
    r.op("Active", &Damage::Active);
}

} // namespace Aerokit::Weapons
