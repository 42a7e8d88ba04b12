// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"
#include <string>

namespace skylift {

// Swaps its renderer between two materials, 0.8 s each.
class BlinkMat2 : public sky::Behaviour {
  public:
    std::string mat;
    std::string mat2;
    void start() override;
    void Red();
    void Revert();
};

} // namespace skylift
