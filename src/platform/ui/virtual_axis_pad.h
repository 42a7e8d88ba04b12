// SPDX-License-Identifier: MIT
#pragma once
// An on-screen axis of the joystick kit: a pad split in a minus and a plus half; holding
// the plus half gives +1, the minus half -1, both or neither 0 ("TurnForce", "Shift",
// "Energy"). Several fingers may hold it at once.
#include <string>

#include "platform/ui/ui_element.h"

namespace sky {

enum class PadOrientation { Horizontal, Vertical };

class VirtualAxisPad : public UiElement {
  public:
    std::string axis = "TurnForce";
    PadOrientation orientation = PadOrientation::Horizontal;
    Vec2 size{230, 96}; // HUD units
    std::string backgroundSprite = "pad";
    std::string minusSprite; // empty = the arrow pointing that way
    std::string plusSprite;
    std::string label;
    float labelSize = 22;
    bool invert = false; // the plus half on the left / bottom
    Color color{1, 1, 1, 0.9f};
    Color activeColor{1, 0.8f, 0.25f, 1};

    float value() const { return value_; }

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
    int sideOf(Vec2 pixel) const; // -1, +1, or 0 outside
    void refresh();
    static constexpr int kMaxPointers = 4;
    struct Held {
        int id = -2;
        int side = 0;
    } held_[kMaxPointers];
    float value_ = 0;
    UiRect rect_;
    bool registered_ = false;
};

} // namespace sky
