// SPDX-License-Identifier: MIT
#include "missions/lift_mode_tag.h"

namespace skylift {

// Picks the zone's tag from the effects: one active effect gives onTag, while none, or an empty
// list, gives offTag.
SKY_CLASS(LiftModeTag, r) {
    r.field("effects", &LiftModeTag::effects);
    r.field("onTag", &LiftModeTag::onTag);
    r.field("offTag", &LiftModeTag::offTag);
}

void LiftModeTag::fixedUpdate() {
    bool on = false;
    for (auto& e : effects)
        if (e && e->activeInHierarchy()) on = true;
    const std::string& want = on ? onTag : offTag;
    // The tag is written just when it changes.
    if (sceneObject().tag() != want) sceneObject().setTag(want);
}

} // namespace skylift
