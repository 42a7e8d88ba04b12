// SPDX-License-Identifier: MIT
#pragma once
#include "platform/render/material.h"
#include "platform/scene/behaviour.h"

namespace skylift {

// Alternates its glow between red and green every 1.6 s, on its own copy of the material.
class BlinkMat1 : public sky::Behaviour {
  public:
    void start() override;
    void Red();
    void Revert();

  private:
    sky::Material* mat = nullptr;
    sky::Color c{0, 0, 0, 1};
};

} // namespace skylift
