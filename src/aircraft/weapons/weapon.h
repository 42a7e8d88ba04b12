// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/weapons/base_weapon.h"
#include "aircraft/weapons/weapon_type.h"

namespace Aerokit::Weapons {

// A weapon that has a target and runs every frame and physics step (launchers, movers).
class Weapon : public BaseWeapon {
  public:
    ::Aerokit::Weapons::WeaponType WeaponType = ::Aerokit::Weapons::WeaponType::Standard;
    bool RigidbodyProjectile = false;

    virtual sky::Ref<sky::SceneObject> Target() const { return target_; }
    virtual void Target(sky::Ref<sky::SceneObject> value) { target_ = value; }
    virtual void PhysicsProcessing() {}
    virtual void Processing() {}

    void fixedUpdate() override { PhysicsProcessing(); }
    void update() override { Processing(); }

    // The registry's accessors for the virtual property.
    sky::Ref<sky::SceneObject> getTarget() const { return Target(); }
    void setTarget(sky::Ref<sky::SceneObject> v) { Target(v); }

  protected:
    sky::Ref<sky::SceneObject> target_;
};

} // namespace Aerokit::Weapons
