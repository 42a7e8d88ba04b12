// SPDX-License-Identifier: MIT
#include "missions/consume_it.h"

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/map_icon.h"

namespace skylift {

// Turns a lifted pick-up that enters the zone into a delivery. The play script's lifted flag gates
// it, so an object that drifts in while nothing is lifted is ignored. A delivery hides the object,
// frees the lift for the next one, lowers the pick-up count and then asks the play script whether
// the level is complete.
SKY_CLASS(ConsumeIt, r) {}

void ConsumeIt::onTriggerEnter(sky::Collider& other) {
    play* p = GameManager::of(world()).playScript;
    sky::SceneObject& o = other.sceneObject();
    if (!p || !p->lifted) return;
    if (!o.compareTag("Animal") && !o.compareTag("Men")) return;
    sky::Engine& e = engine();
    GameManager& gm = GameManager::of(world());

    o.setActive(false);
    if (sky::Transform* icon = o.transform().find("MapIcon"))
        if (auto* mi = icon->sceneObject().getBehaviour<sky::MapIcon>()) mi->hide();
    // The map is switched off and on again; while the game is paused or over it stays off.
    if (p->map) {
        p->map->setActive(false);
        if (!gm.pause && !gm.game_over) p->map->setActive(true);
    }
    p->lifted = false;
    p->liftable.reset();
    hud::playSound(e.find("CaptureSound"));
    if (sky::SceneObject* pb = e.find("pause_button"))
        if (sky::Transform* c = pb->transform().find("Captured")) c->sceneObject().setActive(true);
    if (transform().childCount() > 0) transform().child(0)->sceneObject().setActive(true);
    gm.totalPickUps = sky::math::addSaturated(gm.totalPickUps, -1);
    const float w = hud::clipWidth(p->UFOfilling.get()) + 0.2f;
    if (w <= 1) hud::setClip(p->UFOfilling.get(), 0, 0, w, 1);
    // Comes last, when the count and the bar already include this delivery.
    p->CheckForComplete();
}

} // namespace skylift
