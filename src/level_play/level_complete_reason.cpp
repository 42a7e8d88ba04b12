// SPDX-License-Identifier: MIT
#include "level_play/level_complete_reason.h"

#include "level_play/game_manager.h"
#include "level_play/level_table.h"
#include "level_play/play.h"
#include "platform/ui/object_text.h"

namespace skylift {

// Picks the sentence that matches the win recorded in GameManager, and onEnable writes it to the
// label. The text is not refreshed while the screen stays up, so `wonBy` must be set before the
// screen is enabled.
std::string LevelCompleteReason::reason() const {
    const GameManager& gm = GameManager::of(world());
    switch (gm.wonBy) {
    case GameManager::Win::Deliveries:
        return deliveries;
    case GameManager::Win::Landing: {
        // A level that asks for several landings is won on the last of them.
        const play* p = GameManager::of(world()).playScript;
        // Without a play script this asks for level 0, which has no row, so the single-landing
        // line is used.
        const auto row = levelRow(p ? p->level : 0);
        return row && row->landingsToWin > 1 ? landings : landing;
    }
    case GameManager::Win::Finish:
        return finish;
    case GameManager::Win::None:
        break;
    }
    // Reached when no cause was recorded: a pick-up total of zero or less reads as everyone
    // delivered, and anything else gets the neutral line.
    return gm.totalPickUps <= 0 ? deliveries : other;
}

void LevelCompleteReason::onEnable() {
    sky::setObjectText(label ? label.get() : &sceneObject(), reason());
}

SKY_CLASS(LevelCompleteReason, r) {
    r.field("label", &LevelCompleteReason::label);
    r.field("deliveries", &LevelCompleteReason::deliveries);
    r.field("landing", &LevelCompleteReason::landing);
    r.field("landings", &LevelCompleteReason::landings);
    r.field("finish", &LevelCompleteReason::finish);
    r.field("other", &LevelCompleteReason::other);
}

} // namespace skylift
