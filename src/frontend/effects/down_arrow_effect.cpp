// SPDX-License-Identifier: MIT
#include "frontend/effects/down_arrow_effect.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Works the target out once, from the position at start: a y of 3 gives 2.8, with z set to 0. The
// tween then runs there and back, 0.5 s each way.
void DownArrowEffect::start() {
    Vec3 p = transform().position();
    engine().tweens().moveTo(sceneObject(), {{"position", Vec3(p.x, p.y - 0.2f, 0.f)},
                                             {"time", 0.5f},
                                             {"easeType", "easeOutSine"},
                                             {"loopType", "pingPong"}});
}

SKY_CLASS(DownArrowEffect, r) {}

} // namespace skylift
