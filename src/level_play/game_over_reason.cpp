/*
 * Chooses the game-over text when its object is shown: the recorded crash cause comes first, then
 * an empty health bar, then the general text.
 */
#include "level_play/game_over_reason.h"

#include "level_play/collision_script.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/engine.h"

namespace skylift {

std::string GameOverReason::reason() const {
    const play* p = play::playScript;
    if (p && p->heli)
        if (const auto* cs = p->heli->getBehaviour<CollisionScript>()) {
            // A crash outranks health, so a craft that falls into water with an empty bar still
            // reports water.
            if (cs->lastCause == "water") return water;
            if (cs->lastCause == "traffic") return traffic;
            if (cs->lastCause == "obstacle") return obstacle;
        }
    // Reached when no crash was recorded; the bar's clipped width is the health, 0 meaning none
    // left.
    if (p && p->UFOfilling && hud::clipWidth(p->UFOfilling.get()) <= 0) return health;
    return other;
}

void GameOverReason::onEnable() {
    // The cause must be set before the object is enabled, since the text is not refreshed while it
    // shows. Without a label the text goes to this object itself.
    hud::setText(label ? label.get() : &sceneObject(), reason());
}

SKY_CLASS(GameOverReason, r) {
    r.field("label", &GameOverReason::label);
    r.field("water", &GameOverReason::water);
    r.field("obstacle", &GameOverReason::obstacle);
    r.field("traffic", &GameOverReason::traffic);
    r.field("health", &GameOverReason::health);
    r.field("other", &GameOverReason::other);
}

} // namespace skylift
