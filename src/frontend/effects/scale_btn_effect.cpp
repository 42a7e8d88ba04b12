// SPDX-License-Identifier: MIT
#include "frontend/effects/scale_btn_effect.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Tweens x and y to 1.05 and back without end, 1 s each way. The object's own z scale goes into
// the target, so its depth stays as it was.
void ScaleBtnEffect::start() {
    Vec3 s = transform().localScale();
    engine().tweens().scaleTo(sceneObject(), {{"scale", Vec3(1.05f, 1.05f, s.z)},
                                              {"time", 1.f},
                                              {"easetype", "easeOutBack"},
                                              {"loopType", "pingPong"}});
}

SKY_CLASS(ScaleBtnEffect, r) {}

} // namespace skylift
