// SPDX-License-Identifier: MIT
#pragma once
// The landing bar: while the helicopter holds the landing spot a bar fills; a full bar
// fades the screen and then wins the level (level 1) or counts a landing (levels 7, 9).
#include "platform/scene/behaviour.h"

namespace skylift {

class checkDistance : public sky::Behaviour {
  public:
    float speed = 0.7f;
    sky::Ref<sky::SceneObject> bar;
    sky::Ref<sky::SceneObject> filling;
    float increse = 0;
    float zDist = 100;
    bool once = false;
    bool hitAllPoints = false;
    sky::Ref<sky::SceneObject> pauseButton; // looked up once, at start

    void start() override;
    void update() override;

    void CheckForAnimation();
    void CallLevelComplete();
    void BackToControlles();
};

} // namespace skylift
