// SPDX-License-Identifier: MIT
#include "frontend/effects/false_this.h"

#include "platform/engine.h"

namespace skylift {

// Sets one timer at start; invoke() finds False() by the name registered below.
void FalseThis::start() {
    invoke("False", 8.f);
}

void FalseThis::False() {
    sceneObject().setActive(false);
}

SKY_CLASS(FalseThis, r) {
    r.op("False", &FalseThis::False);
}

} // namespace skylift
