// SPDX-License-Identifier: MIT
#pragma once
// Pins an object to a screen edge or corner: its local position becomes an offset from
// that point of the visible area, so a panel stays on the edge on any aspect ratio. Meant
// for direct children of a HudCanvas.
#include "platform/ui/ui_element.h"

namespace sky {

enum class UiAnchorPoint { Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

class UiAnchor : public UiElement {
  public:
    UiAnchorPoint anchor = UiAnchorPoint::Center;

    void modify(const UiXform& parent, UiXform& self) override;
};

} // namespace sky
