// SPDX-License-Identifier: MIT
#include "level_play/game_over_reason.h"

#include "level_play/collision_script.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"

namespace skylift {

// A recorded collision outranks an empty bar: a craft that hits the water with its health at 0
// reports Water, not Health.
GameOverReason::Cause GameOverReason::cause() const {
    const play* p = GameManager::of(world()).playScript;
    if (p && p->heli)
        if (const auto* cs = p->heli->getBehaviour<CollisionScript>()) {
            if (cs->lastCause == "water") return Cause::Water;
            if (cs->lastCause == "traffic") return Cause::Traffic;
            if (cs->lastCause == "obstacle") return Cause::Obstacle;
        }
    // Reached when there is no collision script or its `lastCause` is none of the three above, so
    // the bar decides between Health and Other.
    if (p && p->UFOfilling && hud::clipWidth(p->UFOfilling.get()) <= 0) return Cause::Health;
    return Cause::Other;
}

// The switch has no default, so a compiler can warn when a new cause is left out; Other leaves it
// for the shared return at the end.
std::string GameOverReason::reason() const {
    switch (cause()) {
    case Cause::Water:
        return water;
    case Cause::Obstacle:
        return obstacle;
    case Cause::Traffic:
        return traffic;
    case Cause::Health:
        return health;
    case Cause::Other:
        break;
    }
    return other;
}

// Returns a reference to a member, valid only while this behaviour lives. A new cause needs a case
// here as well as in `reason`.
const std::string& GameOverReason::iconName() const {
    switch (cause()) {
    case Cause::Water:
        return waterIcon;
    case Cause::Obstacle:
        return obstacleIcon;
    case Cause::Traffic:
        return trafficIcon;
    case Cause::Health:
        return healthIcon;
    case Cause::Other:
        break;
    }
    return otherIcon;
}

// The text and the icon each work out the cause afresh, and only at this moment, so `lastCause`
// and the bar must be final before the screen is enabled.
void GameOverReason::onEnable() {
    sky::setObjectText(label ? label.get() : &sceneObject(), reason());
    if (icon) hud::setSprite(icon.get(), iconName());
}

SKY_CLASS(GameOverReason, r) {
    r.field("label", &GameOverReason::label);
    r.field("water", &GameOverReason::water);
    r.field("obstacle", &GameOverReason::obstacle);
    r.field("traffic", &GameOverReason::traffic);
    r.field("health", &GameOverReason::health);
    r.field("other", &GameOverReason::other);
    r.field("icon", &GameOverReason::icon);
    r.field("waterIcon", &GameOverReason::waterIcon);
    r.field("obstacleIcon", &GameOverReason::obstacleIcon);
    r.field("trafficIcon", &GameOverReason::trafficIcon);
    r.field("healthIcon", &GameOverReason::healthIcon);
    r.field("otherIcon", &GameOverReason::otherIcon);
}

} // namespace skylift
