// SPDX-License-Identifier: MIT
#include "level_play/hit_check.h"

#include "platform/engine.h"

namespace skylift {

// The timer set in start and the collision handler both end by destroying the object; the timer
// names DestroyThis through the string registered here, so the two spellings must match.
SKY_CLASS(HitCheck, r) {
    r.op("DestroyThis", &HitCheck::DestroyThis);
}

void HitCheck::start() {
    invoke("DestroyThis", 6);
}

void HitCheck::onCollisionEnter(const sky::Collision&) {
    sceneObject().setActive(false);
    engine().destroy(sceneObject());
}

void HitCheck::DestroyThis() {
    engine().destroy(sceneObject());
}

} // namespace skylift
