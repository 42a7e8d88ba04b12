// SPDX-License-Identifier: MIT
#include "missions/lift_it.h"

#include <string>

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "missions/drop_down.h"
#include "missions/pick_animators.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"

namespace skylift {

// Starts and ends the lift of a pick-up through state shared in the play script. While the zone is
// tagged "PickNow" and nothing is lifted, an object staying inside is claimed, raised by a tween
// and set spinning through its DropDown. Leaving the zone calls DropDown's Drop, whatever the
// zone's tag, and that clears the claim.
SKY_CLASS(LiftIt, r) {
    r.op("Lift", &LiftIt::Lift);
}

void LiftIt::onTriggerStay(sky::Collider& other) {
    play* p = GameManager::of(world()).playScript;
    if (!p || !sceneObject().compareTag("PickNow")) return;
    sky::SceneObject& o = other.sceneObject();
    const bool men = o.compareTag("Men");
    if (!men && !o.compareTag("Animal")) return;
    if (p->lifted) return;
    // The claim comes before Lift, which takes its object from liftable and does nothing without
    // one.
    p->lifted = true;
    p->liftable = sky::Ref<sky::SceneObject>(&o);
    Lift();
    if (men) setPick(o, true);
    if (auto* dd = o.getBehaviour<DropDown>()) dd->rotate = true;
}

void LiftIt::onTriggerExit(sky::Collider& other) {
    play* p = GameManager::of(world()).playScript;
    sky::SceneObject& o = other.sceneObject();
    if (!o.compareTag("Animal") && !o.compareTag("Men")) return;
    if (p) p->liftable = sky::Ref<sky::SceneObject>(&o);
    if (auto* dd = o.getBehaviour<DropDown>()) dd->Drop();
}

void LiftIt::Lift() {
    sky::Tweens& tw = engine().tweens();
    if (tw.count(sceneObject()) > 0) tw.stop(sceneObject());
    play* p = GameManager::of(world()).playScript;
    if (!p || !p->liftable) return;
    sky::SceneObject& o = *p->liftable;
    // The goal is relative to the current local height: from 2 it is 32.
    tw.moveTo(o, {{"y", o.transform().localPosition().y + 30.f},
                  {"speed", 3.f},
                  {"delay", 0.f},
                  {"islocal", true},
                  {"easetype", std::string("linear")}});
}

} // namespace skylift
