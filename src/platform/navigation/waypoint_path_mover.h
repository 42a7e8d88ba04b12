// SPDX-License-Identifier: MIT
#pragma once
// Walks its object round a closed patrol of points at a steady speed, facing the way it
// goes. The points are in the parent's space, so a patrol rides along with whatever
// carries it (the gunners' group on a police car).
#include <vector>

#include "platform/scene/behaviour.h"

namespace sky {

class WaypointPathMover : public Behaviour {
  public:
    std::vector<Vec3> points;
    float speed = 1.5f;    // units per second
    float turnSpeed = 360; // degrees per second
    bool pingPong = false; // back along the same points instead of round the loop
    bool paused = false;

    void Resume() { paused = false; }
    void Pause() { paused = true; }
    int nextPoint() const { return next_; }

    void start() override;
    void update() override;

  private:
    int next_ = 0;
    int dir_ = 1;
};

} // namespace sky
