// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Keeps the background music playing across scene loads. The first keeper lives on;
// a keeper met in a later scene removes its own object.
class BgSoundController : public sky::Behaviour {
  public:
    static BgSoundController* Instance() { return instance; }
    void awake() override;
    void onDestroy() override;

  private:
    static BgSoundController* instance;
};

} // namespace skylift
