// SPDX-License-Identifier: MIT
#pragma once
// The on-screen stick of the joystick kit: drags from its base set two virtual axes
// ("Horizontal", "Vertical") in -1..1 through the unit circle; released, it springs back
// to 0. While enabled it registers its axes, so reading them no longer falls back to the
// engine axes of the same names.
#include <string>

#include "platform/ui/ui_element.h"

namespace sky {

class VirtualStick : public UiElement {
  public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float size = 220; // base diameter, HUD units
    float knobSize = 96;
    float travel = 0.62f;    // knob travel as a part of the base radius
    float touchScale = 1.5f; // presses this far out from the centre (in base radii) grab it
    std::string baseSprite = "stick_base";
    std::string knobSprite = "stick_knob";
    Color color{1, 1, 1, 0.9f};

    Vec2 value() const { return value_; }

    void onEnable() override;
    void onDisable() override;
    void emit(Ui& ui, const UiXform& xf) override;
    bool takesPointers() const override { return true; }
    bool localBounds(Vec2& min, Vec2& max) const override;
    bool hitTest(Vec2 pixel) const override;
    void pointerDown(const UiPointer& p) override;
    void pointerMove(const UiPointer& p) override;
    void pointerUp(const UiPointer& p, bool cancelled) override;

  private:
    void apply(Vec2 v);
    Vec2 value_{0};
    Vec2 centre_{0};     // pixels
    float travelPx_ = 1; // pixels for a full deflection
    float hitPx_ = 0;
    int pointer_ = -2; // the pointer holding the knob; -2 = none
    bool registered_ = false;
};

} // namespace sky
