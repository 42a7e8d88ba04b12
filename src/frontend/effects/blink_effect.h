// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Flickers its toolkit sprite: hidden (white, alpha 0), then shown (white, alpha 1), each
// for a fresh random time of up to 1 s, for the life of the object.
class BlinkEffect : public sky::Behaviour {
  public:
    void start() override;
    void Off();
    void On();

    float lastWait() const { return time; }

  private:
    void setAlpha(float a);
    float time = 0; // the random wait last drawn
};

} // namespace skylift
