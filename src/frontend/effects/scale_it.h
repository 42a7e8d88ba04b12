// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/pop_in.h"

namespace skylift {

// Pops in each time it is shown and hides itself 3 s later.
class ScaleIt : public PopIn {
  public:
    ScaleIt();
};

} // namespace skylift
