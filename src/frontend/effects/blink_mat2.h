// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "frontend/effects/blinker.h"

namespace skylift {

// Swaps its renderer between two materials, 0.8 s each; holds the first for reduced
// flashing.
class BlinkMat2 : public Blinker {
  public:
    BlinkMat2() : Blinker("Red", "Revert", Step::A) {}
    std::string mat;
    std::string mat2;
    void Red() { step(Step::A); }
    void Revert() { step(Step::B); }

  private:
    void show(Step s) override;
};

} // namespace skylift
