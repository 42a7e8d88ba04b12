#include "platform/ui/screen_fill.h"

#include "platform/ui/hud_canvas.h"
#include "platform/ui/sprite.h"

namespace sky {

SKY_CLASS(ScreenFill, r) {}

void ScreenFill::lateUpdate() {
    auto* sprite = sceneObject().getBehaviour<Sprite>();
    if (!sprite) return;
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* canvas = t->sceneObject().getBehaviour<HudCanvas>()) {
            // Twice the half extents, and a margin against rounding at the edges.
            sprite->size = canvas->halfExtents() * 2.f + Vec2(0.2f);
            return;
        }
    }
}

} // namespace sky
