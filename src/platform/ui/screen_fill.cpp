// SPDX-License-Identifier: MIT
#include "platform/ui/screen_fill.h"

#include <cmath>

#include "platform/ui/hud_canvas.h"
#include "platform/ui/sprite.h"

namespace sky {

SKY_CLASS(ScreenFill, r) {}

void ScreenFill::lateUpdate() {
    auto* sprite = sceneObject().getBehaviour<Sprite>();
    if (!sprite) return;
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* canvas = t->sceneObject().getBehaviour<HudCanvas>()) {
            const Vec2 half = canvas->halfExtents();
            const Vec3 at = t->inverseTransformPoint(transform().position());
            const Vec2 off(std::fabs(at.x), std::fabs(at.y));
            // Its dialog waits beyond the edge: nothing of the shade may reach into view.
            const bool inView = off.x <= half.x && off.y <= half.y;
            if (sprite->enabled() != inView) sprite->setEnabled(inView);
            if (!inView) return;
            // The whole view from wherever it is (a dialog sliding in), and a margin
            // against rounding at the edges.
            sprite->size = (half + off) * 2.f + Vec2(0.2f);
            return;
        }
    }
}

} // namespace sky
