// SPDX-License-Identifier: MIT
#include "missions/safe_points.h"

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/engine.h"

namespace skylift {

// Hands this object's children to the play script as its targets, both on enable and at start.
SKY_CLASS(SafePoints, r) {}

void SafePoints::onEnable() {
    publish();
}
void SafePoints::start() {
    publish();
}

void SafePoints::publish() {
    play* p = GameManager::of(world()).playScript;
    if (!p) return;
    // Clearing first keeps the second publish from listing each child twice.
    p->targets.clear();
    for (sky::Transform* c : transform().children())
        p->targets.emplace_back(&c->sceneObject());
}

} // namespace skylift
