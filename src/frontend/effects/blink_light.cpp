// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_light.h"

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/render/light.h"

namespace skylift {

void BlinkLight::start() {
    On();
}

void BlinkLight::On() {
    if (auto* l = getBehaviour<sky::Light>()) l->setEnabled(true);
    invoke("Off", 0.8f);
}

void BlinkLight::Off() {
    // Players who asked for less flashing see a steady light.
    if (engine().settings().flag("accessibility", "reducedFlashing")) {
        invoke("Off", 0.8f);
        return;
    }
    if (auto* l = getBehaviour<sky::Light>()) l->setEnabled(false);
    invoke("On", 0.8f);
}

SKY_CLASS(BlinkLight, r) {
    r.op("On", &BlinkLight::On);
    r.op("Off", &BlinkLight::Off);
}

} // namespace skylift
