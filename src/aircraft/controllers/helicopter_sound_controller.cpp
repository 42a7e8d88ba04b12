// SPDX-License-Identifier: MIT
#include "aircraft/controllers/helicopter_sound_controller.h"

namespace Aerokit::Controllers {

void HelicopterSoundController::ProgressAudio(float engineValue) {
    if (HelicopterSound) HelicopterSound->pitch = sky::math::clamp(engineValue, 0.f, MaxPitch);
}

SKY_CLASS_NAMED(HelicopterSoundController, "HelicopterSoundController", r) {
    r.field("HelicopterSound", &HelicopterSoundController::HelicopterSound);
    r.field("MaxPitch", &HelicopterSoundController::MaxPitch);
}

} // namespace Aerokit::Controllers
