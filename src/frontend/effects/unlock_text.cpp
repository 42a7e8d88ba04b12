// SPDX-License-Identifier: MIT
#include "frontend/effects/unlock_text.h"

#include "platform/engine.h"

namespace skylift {

// Ends at 0.7 in x and y; with no reset, hiding leaves the scale as it is.
UnlockText::UnlockText() : PopIn(sky::Vec3(0.7f, 0.7f, 1.f), 0.3f, 0.3f, "easeOutExpo", 0.f, false) {}

SKY_CLASS(UnlockText, r) {
    r.base<PopIn>();
}

} // namespace skylift
