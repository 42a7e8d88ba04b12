// SPDX-License-Identifier: MIT
#pragma once
// Tags the lift zone "PickNow" while the craft's lift effect is on, so the zone lifts
// only in lift mode and drops whatever leaves it in any mode.
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class LiftModeTag : public sky::Behaviour {
  public:
    std::vector<sky::Ref<sky::SceneObject>> effects;
    std::string onTag = "PickNow";
    std::string offTag = "Untagged";
    void fixedUpdate() override;
    void update() override { fixedUpdate(); }
};

} // namespace skylift
