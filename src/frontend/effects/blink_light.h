// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/blinker.h"

namespace skylift {

// Switches its light on and off, 0.8 s each; held on for reduced flashing.
class BlinkLight : public Blinker {
  public:
    BlinkLight() : Blinker("On", "Off", Step::A) {}
    void On() { step(Step::A); }
    void Off() { step(Step::B); }

  private:
    void show(Step s) override;
};

} // namespace skylift
