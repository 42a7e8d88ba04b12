// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {

// A light that fades out: the flash of a shot or a blast.
class FlashLight : public sky::Behaviour {
  public:
    float LightMult = 2.0f;
    void update() override;
    bool reusable() const override { return true; }
};

} // namespace Aerokit::Weapons
