// SPDX-License-Identifier: MIT
#include "missions/drop_down.h"

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "missions/pick_animators.h"
#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

SKY_CLASS(DropDown, r) {
    r.field("rotate", &DropDown::rotate);
    r.field("s", &DropDown::s);
    r.op("Drop", &DropDown::Drop);
}

void DropDown::start() {
    s = transform().localPosition().y;
}

void DropDown::update() {
    if (rotate) transform().rotate({0, 80.f * engine().time().deltaTime, 0}, sky::Space::Self);
}

void DropDown::Drop() {
    sky::Tweens& tw = engine().tweens();
    tw.stop(sceneObject());
    tw.moveTo(
        sceneObject(),
        {{"y", s}, {"speed", 2.5f}, {"delay", 0.f}, {"islocal", true}, {"easetype", std::string("linear")}});
    if (sceneObject().compareTag("Men")) setPick(sceneObject(), false);
    if (play* p = GameManager::of(world()).playScript) {
        p->lifted = false;
        p->liftable.reset();
    }
    rotate = false;
}

} // namespace skylift
