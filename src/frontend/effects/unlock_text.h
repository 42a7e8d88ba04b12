// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/effects/pop_in.h"

namespace skylift {

// The "unlocked" caption: grows in when shown and stays.
class UnlockText : public PopIn {
  public:
    UnlockText();
};

} // namespace skylift
