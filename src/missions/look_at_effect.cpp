// SPDX-License-Identifier: MIT
#include "missions/look_at_effect.h"

#include "level_play/game_manager.h"
#include "platform/engine.h"

namespace skylift {

// Moves by a speed times the frame time, then turns to the target. A won level takes precedence
// over a lost one, and with neither the object just turns.
SKY_CLASS(Look_AtEffect, r) {
    r.field("mainTarget", &Look_AtEffect::mainTarget);
    r.field("rightSpeed", &Look_AtEffect::rightSpeed);
    r.field("backSpeed", &Look_AtEffect::backSpeed);
    r.field("i", &Look_AtEffect::i);
}

void Look_AtEffect::update() {
    const float dt = engine().time().deltaTime;
    const GameManager& gm = GameManager::of(world());
    sky::Transform& t = transform();
    if (gm.level_completed)
        t.setPosition(t.position() + t.right() * (rightSpeed * dt));
    else if (gm.game_over)
        t.setPosition(t.position() - t.forward() * (backSpeed * dt));
    // Re-aiming after each sideways step bends the path around the target.
    if (mainTarget) t.lookAt(mainTarget->transform());
}

} // namespace skylift
