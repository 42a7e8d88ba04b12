// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_light.h"

#include "platform/render/light.h"

namespace skylift {

// Step A enables the light and any other step disables it, the reverse of BlinkEffect, where A
// hides the sprite.
void BlinkLight::show(Step s) {
    if (auto* l = getBehaviour<sky::Light>()) l->setEnabled(s == Step::A);
}

SKY_CLASS(BlinkLight, r) {
    r.op("On", &BlinkLight::On);
    r.op("Off", &BlinkLight::Off);
}

} // namespace skylift
