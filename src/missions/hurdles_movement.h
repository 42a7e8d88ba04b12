// SPDX-License-Identifier: MIT
#pragma once
// On every moving hurdle: swings without end between its start pose and a target value
// on one local axis, by position or by rotation, until the game is over.
#include "platform/scene/behaviour.h"

namespace skylift {

class HurdlesMovement : public sky::Behaviour {
  public:
    enum class WhatToDo { Position = 0, Rotation = 1 };
    enum class Axis { x = 0, y = 1, z = 2 };

    float targetValue = 0;
    float delay = 0;
    float time = 0;
    float startWait = 0;
    float r = 0;
    bool once = false;
    WhatToDo work = WhatToDo::Position;
    Axis axis = Axis::x;

    void start() override;
    void update() override;
    void Target();
    void Revert();

  private:
    void leg(float value, const char* then);
};

} // namespace skylift
