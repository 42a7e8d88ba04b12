// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_effect.h"

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/ui/sprite.h"

namespace skylift {

void BlinkEffect::start() {
    if (!getBehaviour<sky::Sprite>())
        engine().log().warning("BlinkEffect on \"" + sceneObject().name() + "\" has no sprite to blink");
    Off();
}

void BlinkEffect::setAlpha(float a) {
    if (auto* s = getBehaviour<sky::Sprite>()) s->setColor(sky::Color(1, 1, 1, a));
}

void BlinkEffect::Off() {
    setAlpha(0);
    time = engine().randomRange(0.f, 1.f);
    invoke("On", time);
}

void BlinkEffect::On() {
    setAlpha(1);
    time = engine().randomRange(0.f, 1.f);
    invoke("Off", time);
}

SKY_CLASS(BlinkEffect, r) {
    r.op("Off", &BlinkEffect::Off);
    r.op("On", &BlinkEffect::On);
}

} // namespace skylift
