// SPDX-License-Identifier: MIT
#include "platform/ui/ui_anchor.h"

#include "platform/scene/world.h"
#include "platform/ui/hud_canvas.h"
#include "platform/ui/ui.h"

namespace sky {

// Moves an element's origin from the canvas centre to the edge or corner picked in anchor, so the
// local position already in self acts as an offset from there. Only self.origin changes; its axes,
// tint and scale stay as they came in. With no canvas above the object, the placement is left
// alone.
void UiAnchor::modify(const UiXform& parent, UiXform& self) {
    HudCanvas* canvas = world().service<Ui>().canvasAbove(sceneObject());
    if (!canvas) return;
    Vec2 h = canvas->halfExtents();
    Vec2 d{0};
    switch (anchor) {
    case UiAnchorPoint::Center:
        break;
    case UiAnchorPoint::Left:
        d = {-h.x, 0};
        break;
    case UiAnchorPoint::Right:
        d = {h.x, 0};
        break;
    case UiAnchorPoint::Top:
        d = {0, h.y};
        break;
    case UiAnchorPoint::Bottom:
        d = {0, -h.y};
        break;
    case UiAnchorPoint::TopLeft:
        d = {-h.x, h.y};
        break;
    case UiAnchorPoint::TopRight:
        d = {h.x, h.y};
        break;
    case UiAnchorPoint::BottomLeft:
        d = {-h.x, -h.y};
        break;
    case UiAnchorPoint::BottomRight:
        d = {h.x, -h.y};
        break;
    }
    // Offsets are in canvas units, whatever the parent's scale.
    UiXform root = canvas->rootXform();
    // With half extents (8, 5), TopRight adds 8 root.ax and 5 root.ay to the origin.
    self.origin += root.ax * d.x + root.ay * d.y;
}

SKY_CLASS(UiAnchor, r) {
    declareEnum<UiAnchorPoint>(
        {"Center", "Left", "Right", "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight"});
    r.field("anchor", &UiAnchor::anchor);
}

} // namespace sky
