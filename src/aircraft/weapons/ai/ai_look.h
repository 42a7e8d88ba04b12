// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {
class WeaponController;
}

namespace Aerokit::Weapons::AI {

// A turret's brain: turns towards the nearest target, fires when aligned, and picks a new
// target and a random weapon every three seconds.
class AILook : public sky::Behaviour {
  public:
    std::vector<std::string> TargetTag{"Enemy"};
    float Distance = 1000;
    sky::Ref<::Aerokit::Weapons::WeaponController> WeaponController;
    int indexWeapon = 0;
    float timeAIattack = 0;

    sky::Ref<sky::SceneObject> target() const { return target_; }
    void target(sky::Ref<sky::SceneObject> value);
    void SetFollowAlarm(sky::SceneObject* obj, bool isBeginFollow);
    void LookProcessing();

    void start() override;
    void update() override { LookProcessing(); }
    void onDestroy() override;

    sky::Ref<sky::SceneObject> getTarget() const { return target_; }
    void setTarget(sky::Ref<sky::SceneObject> v) { target(v); }

  private:
    sky::Ref<sky::SceneObject> target_;
    bool reportedNoController_ = false;
};

} // namespace Aerokit::Weapons::AI
