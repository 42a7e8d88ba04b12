// SPDX-License-Identifier: MIT
#pragma once
// The task screen's picture of the level: a north-up map drawn from the level itself, the
// ground sampled from above (water blue, low land green, high land brown, buildings and
// walls grey) under the markers of its pick-ups, pads and hazards, and the craft on its
// start. Laid over the panel `frame` while the task screen rests, since the pause screen and
// the offers open over it.
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace skylift {

class TaskMap : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> frame;  // a sprite: the map fills its rectangle
    sky::Ref<sky::SceneObject> target; // the craft on its start
    sky::Ref<sky::SceneObject> screen; // the task screen: drawn while it rests in place
    int cells = 32;                    // samples across
    float minRange = 240;              // world units across, at least
    float reach = 700;                 // markers farther than this from the start are another level's

    void onGui() override;

  private:
    void sample();
    int sampledFor_ = 0;
    sky::Vec3 centre_{0};
    float range_ = 0;
    std::vector<sky::Color> ground_;
};

} // namespace skylift
