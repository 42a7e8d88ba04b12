// SPDX-License-Identifier: MIT
#pragma once
// Marks a screen or popup whose buttons the arrow keys and the gamepad's d-pad move
// between (see UiFocus). The buttons belong to the nearest scope above them. Of the
// scopes that show a button on screen, the one of highest priority has the focus; a
// modal scope also mutes the game's input while it is up (the settings screen).
#include "platform/scene/behaviour.h"

namespace sky {

class FocusScope : public Behaviour {
  public:
    int priority = 0;
    bool modal = false;
    Ref<SceneObject> first; // the button focused when the scope takes the focus
    Ref<SceneObject> back;  // the button a Back press taps (modal scopes; others keep their own keys)

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace sky
