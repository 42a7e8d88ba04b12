// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace sky {
class AudioSource;
}

// Turns a machine (yaw by h, roll by v) while either drive value is non-zero.
class JoyController : public sky::Behaviour {
  public:
    float h = 0;
    float v = 0;
    float speed = 0;
    sky::Ref<sky::SceneObject> maker;

    void start() override;
    void update() override;
    void onDisable() override;

  private:
    void ensureSound();
    sky::Ref<sky::AudioSource> machineSound; // "MachineSound", looked up once at start
};
