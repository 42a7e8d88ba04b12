// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {
class MouseLook;
}

namespace Aerokit::Weapons::AI {

// Turns a head towards the nearest target in its cone; never fires. While it is on, the
// manual mouse look of the same head is off.
class AutoLook : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> HeadBase;
    std::vector<std::string> TargetTag{"Enemy"};
    float Distance = 1000;
    float Smooth = 3;
    float AimDirection = 0.8f;
    std::vector<sky::Ref<::Aerokit::Weapons::MouseLook>> MouseComponent;
    sky::Ref<sky::SceneObject> target;
    float timeAIattack = 0;

    bool isAuto() const { return isAuto_; }
    void isAuto(bool value);
    void LookProcessing();

    void awake() override { isAuto(true); }
    void update() override { LookProcessing(); }

    bool getAuto() const { return isAuto_; }
    void setAuto(bool v) { isAuto(v); }

  private:
    bool isAuto_ = true;
};

} // namespace Aerokit::Weapons::AI
