// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/pop_in.h"

namespace skylift {

// A caption that pops in a moment after its panel.
class UIText : public PopIn {
  public:
    UIText();
};

} // namespace skylift
