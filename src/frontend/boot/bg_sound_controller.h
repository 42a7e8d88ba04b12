// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Keeps the background music playing across scene loads. The first keeper of a world
// lives on; a keeper met in a later scene removes its own object.
class BgSoundController : public sky::Behaviour {
  public:
    // The keeper that lives on in this world, or null.
    static BgSoundController* Instance(sky::World& world) { return slot(world); }
    void awake() override;
    void onDestroy() override;

  private:
    static BgSoundController*& slot(sky::World& world);
};

} // namespace skylift
