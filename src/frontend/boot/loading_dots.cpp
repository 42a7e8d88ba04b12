// SPDX-License-Identifier: MIT
#include "frontend/boot/loading_dots.h"

#include "platform/engine.h"
#include "platform/log/log.h"

namespace skylift {

// Loading keeps itself going by invoking its own registered name after each step, with l holding
// the index of the next dot to show.
void LoadingDots::start() {
    l = 1;
    Loading();
}

void LoadingDots::Loading() {
    sky::Transform& t = transform();
    // Returning before invoke means the stepping ends here for good.
    if (t.childCount() < 3) {
        engine().log().error("LoadingDots on \"" + sceneObject().name() + "\" needs three dot children");
        return;
    }
    // Once dot 2 is shown l is 3, so the next step hides dots 1 and 2 and starts again from 0. Dot
    // 0 is never hidden.
    if (l == 3) {
        l = 0;
        t.child(1)->sceneObject().setActive(false);
        t.child(2)->sceneObject().setActive(false);
    }
    t.child(l)->sceneObject().setActive(true);
    ++l;
    invoke("Loading", 0.3f);
}

SKY_CLASS(LoadingDots, r) {
    r.op("Loading", &LoadingDots::Loading);
}

} // namespace skylift
