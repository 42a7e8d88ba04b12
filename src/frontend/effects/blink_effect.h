// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/blinker.h"

namespace skylift {

// Flickers its toolkit sprite: hidden (white, alpha 0), then shown (white, alpha 1), each
// for a fresh random time of up to 1 s, for the life of the object; held shown for
// reduced flashing.
class BlinkEffect : public Blinker {
  public:
    BlinkEffect() : Blinker("Off", "On", Step::B) {}
    void start() override;
    void Off() { step(Step::A); }
    void On() { step(Step::B); }

    float lastWait() const { return time; }

  private:
    void show(Step s) override;
    float wait() override;
    float time = 0; // the random wait last drawn
};

} // namespace skylift
