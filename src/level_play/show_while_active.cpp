// SPDX-License-Identifier: MIT
#include "level_play/show_while_active.h"

#include "platform/engine.h"

namespace skylift {

// Copies whether `source` is active in its hierarchy onto `shown` at each late update; without a
// `source`, `shown` is hidden.
void ShowWhileActive::lateUpdate() {
    sky::SceneObject* o = shown.get();
    if (!o) return;
    const sky::SceneObject* s = source.get();
    const bool on = s && s->activeInHierarchy();
    if (o->activeSelf() != on) o->setActive(on);
}

SKY_CLASS(ShowWhileActive, r) {
    r.field("source", &ShowWhileActive::source);
    r.field("shown", &ShowWhileActive::shown);
}

} // namespace skylift
