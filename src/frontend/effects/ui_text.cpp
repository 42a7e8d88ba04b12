// SPDX-License-Identifier: MIT
#include "frontend/effects/ui_text.h"

#include "platform/engine.h"

namespace skylift {

// Scales to 1 in 0.2 s after a 0.4 s delay; 0 sets no hide timer.
UIText::UIText() : PopIn(sky::Vec3(1.f), 0.2f, 0.4f, "easeOutExpo", 0.f, true) {}

SKY_CLASS(UIText, r) {
    r.base<PopIn>();
}

} // namespace skylift
