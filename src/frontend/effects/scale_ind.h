// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/pop_in.h"

namespace skylift {

// Pops in each time it is shown and hides itself 8 s later.
class ScaleInd : public PopIn {
  public:
    ScaleInd();
};

} // namespace skylift
