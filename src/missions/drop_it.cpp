// SPDX-License-Identifier: MIT
#include "missions/drop_it.h"

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"

namespace skylift {

// Hands an object over to physics: its tween is stopped, it gets a rigidbody if it has none, and
// the play script's lifted flag is cleared.
SKY_CLASS(DropIt, r) {
    r.field("Liftable", &DropIt::Liftable);
    r.op("Drop", &DropIt::Drop);
}

void DropIt::Drop(sky::SceneObject* g) {
    if (!g) return;
    Liftable = sky::Ref<sky::SceneObject>(g);
    // A tween left running would go on setting the position against the fall.
    engine().tweens().stop(*g);
    if (!g->getBehaviour<sky::Rigidbody>()) g->addBehaviour<sky::Rigidbody>();
    Liftable.reset();
    if (play* p = GameManager::of(world()).playScript) p->lifted = false;
}

} // namespace skylift
