// SPDX-License-Identifier: MIT
#include "level_play/auto_hide.h"

namespace skylift {

// Each enabling starts a new countdown to Hide().
SKY_CLASS(AutoHide, r) {
    r.field("seconds", &AutoHide::seconds);
    r.op("Hide", &AutoHide::Hide);
}

void AutoHide::onEnable() {
    // An older pending Hide would cut this showing short.
    cancelInvoke("Hide");
    invoke("Hide", seconds);
}

void AutoHide::Hide() {
    sceneObject().setActive(false);
}

} // namespace skylift
