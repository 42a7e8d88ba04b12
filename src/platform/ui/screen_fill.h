// SPDX-License-Identifier: MIT
#pragma once
// Sizes the sprite on its object to the whole visible area of its canvas (and a little
// more), whatever the window's shape, while the object is within that area; beyond its
// edge the sprite is switched off. A dialog's dimming shade leaves no band undimmed on
// a square or tall window, and none shows while its dialog waits off screen.
#include "platform/scene/behaviour.h"

namespace sky {

class ScreenFill : public Behaviour {
  public:
    void lateUpdate() override;
};

} // namespace sky
