// SPDX-License-Identifier: MIT
#pragma once
// Beside the pick-up counter, what else the level asks and how much of it is left: the
// rings still to fly through (level 3), the landings still to make (7 and 9), the enemy
// turrets still standing (10). Which of them, if any, comes from the level's row; the
// panel stays hidden in the levels that ask for none. The rings and the landing spots are
// the level's own object set's.
#include <cstdint>

#include "platform/scene/behaviour.h"

namespace skylift {

class CraftCombat;
class LandingPhase;

class LevelGoalCounter : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> panel;  // shown only where the level asks for something
    sky::Ref<sky::SceneObject> label;  // "3 left"
    sky::Ref<sky::SceneObject> icon;   // a sprite: the ring, the pad or the turret
    sky::Ref<CraftCombat> combat;      // counts the turrets still standing
    sky::Ref<sky::SceneObject> flying; // the flight controls: the panel shows with them
    int left = -1;                     // what the label shows (-1: nothing asked)

    void update() override;

    // What is left of the level's own task now, or -1 when it asks for none of these.
    int count() const;

  private:
    int level_ = 0;
    unsigned part_ = 0;
    int ringTotal_ = 0;
    sky::Ref<LandingPhase> landings_; // the level's landing spots, landed in order
    uint64_t generation_ = 0;         // the language the label was written in
};

} // namespace skylift
