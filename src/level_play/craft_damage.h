// SPDX-License-Identifier: MIT
#pragma once
// The craft's health in the play scene: the combat kit's hits lower the health bar
// (`UFOfilling`) instead of a hit-point count, and the kit never destroys the craft; an
// empty bar ends the level through the play behaviour, as any other loss of health does.
#include "aircraft/weapons/player_damage_manager.h"

namespace skylift {

class CraftDamage : public Aerokit::Weapons::PlayerDamageManager {
  public:
    sky::Ref<sky::SceneObject> bar; // the clipped health bar; the play scene's UFOfilling when empty

    void ApplyDamage(int damage) override;
    void start() override;
    // The bar also rises without a hit (a capture, the reward): the health follows it, and
    // whoever shows it hears of the change.
    void update() override;
};

} // namespace skylift
