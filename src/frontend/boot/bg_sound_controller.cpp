// SPDX-License-Identifier: MIT
#include "frontend/boot/bg_sound_controller.h"

#include "platform/engine.h"

namespace skylift {

BgSoundController* BgSoundController::instance = nullptr;

void BgSoundController::awake() {
    if (instance && instance != this) {
        engine().destroy(sceneObject());
        return;
    }
    instance = this;
    engine().keepAcrossLoads(sceneObject());
}

void BgSoundController::onDestroy() {
    if (instance == this) instance = nullptr;
}

SKY_CLASS(BgSoundController, r) {}

} // namespace skylift
