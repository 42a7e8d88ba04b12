// SPDX-License-Identifier: MIT
#pragma once
// Makes a panel modal where it lies: presses that land on it stop there instead of
// reaching the buttons drawn beneath (a prompt over an end screen). Buttons on the panel
// itself come later in the hierarchy and still take their presses first.
#include "platform/ui/ui_element.h"

namespace sky {

class TapBlocker : public UiElement {
  public:
    Vec2 size{0}; // HUD units, centred on the object; 0 = its graphic's bounds

    void emit(Ui& ui, const UiXform& xf) override;

    bool takesPointers() const override { return true; }
    bool localBounds(Vec2& min, Vec2& max) const override;
    bool hitTest(Vec2 pixel) const override { return hit_.contains(pixel); }

  private:
    UiRect hit_;
};

} // namespace sky
