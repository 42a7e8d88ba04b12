// SPDX-License-Identifier: MIT
#pragma once
// The root of a HUD: its children are laid out in HUD units around the screen centre
// (+y up) from their local positions, rotations and scales, so tweens animate them. A
// unit is `pixelsPerUnit` reference pixels of a 1280x720 screen; the canvas scales to the
// window and to the "/ui/scale" setting, and the visible area grows on wider screens
// (UiAnchor keeps panels on the edges).
#include "platform/scene/behaviour.h"
#include "platform/ui/ui_element.h"

namespace sky {

class HudCanvas : public Behaviour {
  public:
    float pixelsPerUnit = 1;
    int sortingOrder = 0; // canvases draw in this order, higher on top
    // False: the "/ui/scale" setting leaves this canvas alone (the settings screen, so a
    // scale that is too large can always be undone).
    bool userScale = true;
    // The text size under this canvas while "/accessibility/largeHudText" is on.
    float largeTextScale = 1;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The placement of the canvas origin, and the visible half extents in HUD units.
    UiXform rootXform() const;
    Vec2 halfExtents() const;
    // Window pixels (origin top-left) of a point in HUD units, and back.
    Vec2 toPixels(Vec2 hud) const;
    Vec2 toHud(Vec2 pixels) const;
};

} // namespace sky
