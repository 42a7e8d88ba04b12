// SPDX-License-Identifier: MIT
#include "frontend/boot/logo_effect.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

// Waits 2 s, then EffectIt, registered below under the name invoke uses, starts one ping-pong
// tween on y that needs no further calls.
void LogoEffect::start() {
    invoke("EffectIt", 2.f);
}

void LogoEffect::EffectIt() {
    engine().tweens().moveTo(
        sceneObject(), {{"y", 0.5f}, {"time", 1.6f}, {"easetype", "easeOutBack"}, {"loopType", "pingPong"}});
}

SKY_CLASS(LogoEffect, r) {
    r.op("EffectIt", &LogoEffect::EffectIt);
}

} // namespace skylift
