// SPDX-License-Identifier: MIT
#pragma once
// Opens the landing bar's phase once the level has started and tells it how far the
// helicopter stands from the current landing spot. Spots are landed in order: the one
// at index `play.int_Counter` is shown, the others wait.
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class checkDistance;

class LandingPhase : public sky::Behaviour {
  public:
    sky::Ref<checkDistance> landing;
    std::vector<sky::Ref<sky::SceneObject>> spots;
    // The craft counts as on the spot within this sideways offset and height above it.
    float halfWidth = 3;
    float maxHeight = 3;
    // What zDist reads while the craft is nowhere near the spot.
    float away = 100;

    void update() override;
    void onDisable() override;
};

} // namespace skylift
