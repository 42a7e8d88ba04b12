// SPDX-License-Identifier: MIT
#pragma once
#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace Aerokit::Controllers {

// The engine loop's pitch follows the engine.
class HelicopterSoundController : public sky::Behaviour {
  public:
    sky::Ref<sky::AudioSource> HelicopterSound;
    float MaxPitch = 1.2f;

    void ProgressAudio(float engineValue);
};

} // namespace Aerokit::Controllers
