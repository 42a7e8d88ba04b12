// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/weapons/weapon.h"

namespace sky {
class Rigidbody;
}

namespace Aerokit::Weapons {

// A projectile that flies straight along its forward axis (or, as a rigid-body
// projectile, turns to face its own flight).
class MoverBullet : public Weapon {
  public:
    int Lifetime = 3;
    float Speed = 80;
    float SpeedMax = 80;
    float SpeedMult = 1;

    void Initialize() override;
    void PhysicsProcessing() override;
    void onReuse() override;
    void onDestroy() override { body_.reset(); }
    bool reusable() const override { return true; }

  private:
    sky::Ref<sky::Rigidbody> body_;
};

} // namespace Aerokit::Weapons
