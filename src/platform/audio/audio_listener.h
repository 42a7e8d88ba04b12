// SPDX-License-Identifier: MIT
#pragma once
// Where the player hears from. Put it on the main camera; without one the audio module
// hears from the main camera, and from the origin when there is no camera either.
#include "platform/scene/behaviour.h"

namespace sky {

class AudioListener : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
};

} // namespace sky
