// SPDX-License-Identifier: MIT
#include "platform/ui/tap_blocker.h"

namespace sky {

bool TapBlocker::localBounds(Vec2& min, Vec2& max) const {
    return hitBounds(*this, size, min, max);
}

void TapBlocker::emit(Ui& ui, const UiXform& xf) {
    Vec2 min, max;
    if (!localBounds(min, max)) {
        hit_ = {};
        return;
    }
    hit_ = pixelBounds(xf, min, max);
    // A panel squashed to nothing (scaled to 0 while hidden) blocks nothing.
    if (hit_.w < 1 || hit_.h < 1) return;
    ui.noteInteractive(*this);
}

SKY_CLASS(TapBlocker, r) {
    r.field("size", &TapBlocker::size);
}

} // namespace sky
