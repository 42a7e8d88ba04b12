// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/blinker.h"
#include "platform/render/material.h"

namespace skylift {

// Makes its material glow and fade, 0.8 s each, on its own copy of the material; held
// glowing for reduced flashing.
class BlinkMat : public Blinker {
  public:
    BlinkMat() : Blinker("Red", "Revert", Step::A) {}
    void start() override;
    void Red() { step(Step::A); }
    void Revert() { step(Step::B); }

  private:
    void show(Step s) override;
    sky::Material* mat = nullptr;
};

} // namespace skylift
