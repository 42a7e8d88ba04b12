// SPDX-License-Identifier: MIT
#pragma once
// On the helicopter: water, "gameover" and "Traffic" contacts blow it up (water splashes
// instead) and lose the level; a "Finish" trigger wins it.
#include <string>

#include "platform/scene/behaviour.h"

namespace skylift {

class CollisionScript : public sky::Behaviour {
  public:
    bool once = false;
    sky::Ref<sky::SceneObject> blastPrefab;
    sky::Ref<sky::SceneObject> splashPrefab;
    // What the last crash was into: "water", "obstacle" or "traffic"; empty before one.
    std::string lastCause;
    // Delay of the finish step after a "Finish" trigger, seconds.
    float finishDelay = 1;

    void start() override;
    void onTriggerEnter(sky::Collider& other) override;
    void onCollisionEnter(const sky::Collision& collision) override;

    void CallGameOver();
    void CallLevelComplete();
    void FalseOnce();

  private:
    void crash(const sky::SceneObject& hit);
};

} // namespace skylift
