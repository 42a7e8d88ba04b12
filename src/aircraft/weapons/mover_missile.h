// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "aircraft/weapons/weapon.h"

namespace sky {
class Rigidbody;
}

namespace Aerokit::Weapons {

// A guided missile: turns towards its target, drops a target that leaves its cone,
// searches for one itself as a seeker, and explodes half a second before its life ends.
class MoverMissile : public Weapon {
  public:
    float Damping = 3;
    float Speed = 80;
    float SpeedMax = 80;
    float SpeedMult = 1;
    sky::Vec3 Noise{20, 20, 20};
    float TargetLockDirection = 0.5f;
    int DistanceLock = 70;
    bool Seeker = false;
    float LifeTime = 5;
    bool locked = false;
    float timeCount = 0;

    sky::Ref<sky::SceneObject> Target() const override { return target_; }
    void Target(sky::Ref<sky::SceneObject> value) override;
    void SetFollowAlarm(sky::SceneObject* obj, bool isBeginFollow);
    void SetTargetForSeek();

    void Initialize() override;
    void PhysicsProcessing() override;
    void Processing() override;
    void onDestroy() override;
    void onReuse() override;
    bool reusable() const override { return true; }

  private:
    sky::Ref<sky::Rigidbody> body_;
    bool exploded_ = false;
};

} // namespace Aerokit::Weapons
