// SPDX-License-Identifier: MIT
#pragma once
// An enemy gunner on a patrol group that rides a pursuer: with the craft within 75 it
// aims, fires one shot a cycle (every 2.2 s or so) and takes 0.01 off the health bar for
// each shot that reaches the craft. Once the craft has been in range and gets away, the
// group is put away and the pursuer's agent takes up the chase again.
#include "platform/scene/behaviour.h"

namespace sky {
class Animator;
}

namespace skylift {

class projectileShooter : public sky::Behaviour {
  public:
    static constexpr float kRange = 75;
    static constexpr float kDamage = 0.01f;
    static constexpr float kReach = 1000;
    static constexpr float kProjectileSpeed = 80;
    static constexpr float kProjectileLife = 3;

    sky::Ref<sky::SceneObject> gun;
    sky::Ref<sky::SceneObject> Prefab;
    bool shooting = false;
    bool startNow = false;
    bool checkChase = false;
    bool once = false;
    bool ikVari = false;
    sky::Ref<sky::SceneObject> projectile;
    float dist = 0;

    void start() override;
    void update() override;
    void StartShooting();
    void StopShooting();
    void FalseOnce();
    void FalseMuzzleFlash();

  private:
    sky::Animator* animator();
    sky::SceneObject* muzzleFlash() const;
    void fire(sky::SceneObject& heli);
    bool warnedAnimator_ = false;
};

} // namespace skylift
