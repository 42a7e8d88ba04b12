// SPDX-License-Identifier: MIT
#pragma once
// An on-screen button of the joystick kit: held while any finger (or the mouse) presses
// it, read as the virtual button `button` ("Fire2").
#include <string>

#include "platform/ui/ui_element.h"

namespace sky {

class VirtualButton : public UiElement {
  public:
    std::string button = "Fire2";
    float size = 120; // diameter, HUD units
    std::string sprite = "button_round";
    std::string icon; // drawn on top, e.g. "fire"
    std::string label;
    float labelSize = 24;
    Color color{0.9f, 0.25f, 0.2f, 0.9f};
    Color pressedColor{1, 0.55f, 0.3f, 1};

    bool held() const { return count_ > 0; }

    void onEnable() override;
    void onDisable() override;
    void emit(Ui& ui, const UiXform& xf) override;
    bool takesPointers() const override { return true; }
    bool localBounds(Vec2& min, Vec2& max) const override;
    bool hitTest(Vec2 pixel) const override;
    void pointerDown(const UiPointer& p) override;
    void pointerUp(const UiPointer& p, bool cancelled) override;

  private:
    int count_ = 0;
    Vec2 centre_{0};
    float radiusPx_ = 0;
    bool registered_ = false;
};

} // namespace sky
