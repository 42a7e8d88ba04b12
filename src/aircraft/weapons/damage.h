// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "aircraft/weapons/damage_base.h"

namespace sky {
class Collider;
}

namespace Aerokit::Weapons {

// A projectile's damage: on contact (or after a delay) it hurts what it hit, or, as an
// explosive, everything in its radius, and it goes away with its impact effect.
class Damage : public DamageBase {
  public:
    bool Explosive = false;
    float ExplosionRadius = 20;
    float ExplosionForce = 1000;
    bool HitedActive = true;
    float TimeActive = 0;
    float timetemp = 0;

    void Initialize() override;
    void Active();
    void ExplosionDamage();
    void NormalDamage(sky::SceneObject* obj);
    void SetDemage(sky::SceneObject* obj);

    void update() override;
    void onTriggerEnter(sky::Collider& other) override;
    void onCollisionEnter(const sky::Collision& collision) override;
    void onReuse() override { active_ = false; }
    bool reusable() const override { return true; }

  private:
    bool active_ = false;
};

} // namespace Aerokit::Weapons
