// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/pop_in.h"

namespace skylift {

// A star that pops in and bursts its particles when it lands.
class StarsEffect : public PopIn {
  public:
    StarsEffect();
    void PlayParticles();
};

} // namespace skylift
