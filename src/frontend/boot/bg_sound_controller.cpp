// SPDX-License-Identifier: MIT
#include "frontend/boot/bg_sound_controller.h"

#include "platform/engine.h"

namespace skylift {

// Holds one keeper per world in a slot that the world owns. awake claims the slot or destroys its
// own object, and onDestroy gives the slot back.
BgSoundController*& BgSoundController::slot(sky::World& world) {
    return world.slot<BgSoundController>();
}

void BgSoundController::awake() {
    BgSoundController*& live = slot(world());
    if (live && live != this) {
        engine().destroy(sceneObject());
        return;
    }
    live = this;
    engine().keepAcrossLoads(sceneObject());
}

void BgSoundController::onDestroy() {
    // A duplicate removed by awake comes through here as well; the comparison stops it from
    // clearing the survivor's slot.
    if (BgSoundController*& live = slot(world()); live == this) live = nullptr;
}

SKY_CLASS(BgSoundController, r) {}

} // namespace skylift
