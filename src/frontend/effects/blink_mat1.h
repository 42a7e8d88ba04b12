// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/blinker.h"
#include "platform/render/material.h"

namespace skylift {

// Alternates its glow between red and green every 1.6 s, on its own copy of the material;
// keeps the colour it shows for reduced flashing.
class BlinkMat1 : public Blinker {
  public:
    BlinkMat1() : Blinker("Red", "Revert", Step::A) {}
    void start() override;
    void Red() { step(Step::A); }
    void Revert() { step(Step::B); }

  private:
    void show(Step s) override;
    sky::Material* mat = nullptr;
    sky::Color c{0, 0, 0, 1};
};

} // namespace skylift
