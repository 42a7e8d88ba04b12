// SPDX-License-Identifier: MIT
#include "level_play/landing_phase.h"

#include <algorithm>
#include <cmath>

#include "level_play/check_distance.h"
#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/engine.h"

namespace skylift {

// Each frame passes the level's state and the craft's position to the landing bar, and shows the
// current spot while hiding the others. The bar's phase is open only while the level is running,
// and its distance is measured along the spot's own z axis. Disabling the behaviour closes the
// phase and resets the distance, so the bar keeps no stale reading.
SKY_CLASS(LandingPhase, r) {
    r.field("landing", &LandingPhase::landing);
    r.field("spots", &LandingPhase::spots);
    r.field("halfWidth", &LandingPhase::halfWidth);
    r.field("maxHeight", &LandingPhase::maxHeight);
    r.field("away", &LandingPhase::away);
}

void LandingPhase::update() {
    play* p = GameManager::of(world()).playScript;
    if (!landing || !p || spots.empty()) return;
    const GameManager& gm = GameManager::of(world());
    landing->hitAllPoints = p->levelStarted && !gm.game_over && !gm.level_completed;
    // Once the counter passes the last spot, that spot stays current: with 3 spots, a counter of 3
    // gives index 2. The empty list has already returned above.
    const size_t current =
        static_cast<size_t>(std::clamp(p->int_Counter, 0, static_cast<int>(spots.size()) - 1));
    for (size_t i = 0; i < spots.size(); ++i)
        if (spots[i] && spots[i]->activeSelf() != (i == current)) spots[i]->setActive(i == current);
    sky::SceneObject* spot = spots[current].get();
    if (!spot || !p->heli) {
        landing->zDist = away;
        return;
    }
    const sky::Transform& t = spot->transform();
    // Undoing the spot's rotation puts the offset on its own axes, so the limits below hold for a
    // pad facing any way.
    const sky::Vec3 d = glm::inverse(t.rotation()) * (p->heli->transform().position() - t.position());
    // The craft may sit up to 1 unit below the spot's origin and still count.
    const bool over = std::fabs(d.x) <= halfWidth && d.y >= -1.f && d.y <= maxHeight;
    landing->zDist = over ? d.z : away;
}

void LandingPhase::onDisable() {
    if (landing) {
        landing->hitAllPoints = false;
        landing->zDist = away;
    }
}

} // namespace skylift
