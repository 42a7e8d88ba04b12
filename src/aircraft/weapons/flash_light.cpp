// SPDX-License-Identifier: MIT
#include "aircraft/weapons/flash_light.h"

#include "platform/engine.h"
#include "platform/render/light.h"

namespace Aerokit::Weapons {

// Lowers the light's intensity by LightMult per second and stops at zero: at 2 per second,
// intensity 1 is gone in half a second.
void FlashLight::update() {
    if (auto* light = getBehaviour<sky::Light>())
        light->intensity = std::max(0.f, light->intensity - LightMult * engine().time().deltaTime);
}

SKY_CLASS_NAMED(FlashLight, "FlashLight", r) {
    r.field("LightMult", &FlashLight::LightMult);
}

} // namespace Aerokit::Weapons
