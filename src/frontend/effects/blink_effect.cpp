// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_effect.h"

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/ui/sprite.h"

namespace skylift {

// Supplies Blinker with what each step looks like and how long it lasts. Off and On are registered
// under the same names the constructor gives Blinker.
void BlinkEffect::start() {
    if (!getBehaviour<sky::Sprite>())
        engine().log().warning("BlinkEffect on \"" + sceneObject().name() + "\" has no sprite to blink");
    Blinker::start();
}

void BlinkEffect::show(Step s) {
    // The whole colour is replaced, so a tint set on the sprite is lost at the first step.
    if (auto* sp = getBehaviour<sky::Sprite>()) sp->setColor(sky::Color(1, 1, 1, s == Step::A ? 0.f : 1.f));
}

float BlinkEffect::wait() {
    // Kept in a field so that lastWait can report the draw.
    time = engine().randomRange(0.f, 1.f);
    return time;
}

SKY_CLASS(BlinkEffect, r) {
    r.op("Off", &BlinkEffect::Off);
    r.op("On", &BlinkEffect::On);
}

} // namespace skylift
