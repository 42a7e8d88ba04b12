// SPDX-License-Identifier: MIT
#pragma once
#include "platform/render/material.h"
#include "platform/scene/behaviour.h"

namespace skylift {

// Makes its material glow and fade, 0.8 s each, on its own copy of the material.
class BlinkMat : public sky::Behaviour {
  public:
    void start() override;
    void Red();
    void Revert();

  private:
    sky::Material* mat = nullptr;
};

} // namespace skylift
