// SPDX-License-Identifier: MIT
#include "level_play/pick_up_counter.h"

#include <algorithm>
#include <cstdio>

#include "level_play/game_manager.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"

namespace skylift {

void PickUpCounter::start() {
    quota_ = -1;
    shown_ = -1;
}

void PickUpCounter::update() {
    const int left = GameManager::of(world()).totalPickUps;
    // The setup sets the quota before the first frame; a later rise is a new setup.
    if (quota_ < 0 || left > quota_) quota_ = std::max(0, left);
    // Wide arithmetic: a script may set the count to either end of the range.
    const int done = static_cast<int>(
        std::clamp(static_cast<long long>(quota_) - left, 0LL, static_cast<long long>(quota_)));
    sky::SceneObject* o = label ? label.get() : &sceneObject();
    if (done != shown_) {
        if (shown_ >= 0 && done > shown_) pop_ = 1;
        shown_ = done;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d/%d", done, quota_);
        sky::setObjectText(o, buf);
    }
    if (pop_ > 0) {
        pop_ = std::max(0.f, pop_ - engine().time().unscaledDeltaTime * 2.5f);
        const float s = 1 + 0.35f * pop_;
        o->transform().setLocalScale(sky::Vec3(s, s, 1));
    }
}

SKY_CLASS(PickUpCounter, r) {
    r.field("label", &PickUpCounter::label);
}

} // namespace skylift
