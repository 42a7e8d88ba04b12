#pragma once
// Sizes the sprite on its object to the whole visible area of its canvas (and a little
// more), whatever the window's shape: a dialog's dimming shade leaves no band undimmed on
// a square or tall window, and stays off screen with its dialog when that is moved away.
#include "platform/scene/behaviour.h"

namespace sky {

class ScreenFill : public Behaviour {
  public:
    void lateUpdate() override;
};

} // namespace sky
