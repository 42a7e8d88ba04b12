// SPDX-License-Identifier: MIT
#include "level_play/lift_button_state.h"

#include "level_play/hud_access.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"

namespace skylift {

// Polls the lift effects on each update and repaints the button only when the answer changes. The
// first active effect settles it; null entries are skipped, so an empty list reads as off.
bool LiftButtonState::beamOn() const {
    for (const auto& e : effects)
        if (e && e->activeInHierarchy()) return true;
    return false;
}

void LiftButtonState::update() {
    const int on = beamOn() ? 1 : 0;
    // shown_ starts at -1, equal to neither 0 nor 1, so the first update paints even with the beam
    // off.
    if (on == shown_) return;
    shown_ = on;
    hud::setColor(&sceneObject(), on ? onColor : offColor);
    if (ring) ring->setActive(on != 0);
    if (caption) sky::setObjectText(caption.get(), on ? onText : offText);
}

SKY_CLASS(LiftButtonState, r) {
    r.field("effects", &LiftButtonState::effects);
    r.field("ring", &LiftButtonState::ring);
    r.field("caption", &LiftButtonState::caption);
    r.field("onColor", &LiftButtonState::onColor);
    r.field("offColor", &LiftButtonState::offColor);
    r.field("onText", &LiftButtonState::onText);
    r.field("offText", &LiftButtonState::offText);
}

} // namespace skylift
