// SPDX-License-Identifier: MIT
#pragma once
// A button: a hit area that runs an operation by name on a target object (with an
// optional int argument, as level buttons call OnButtonClick(n)). It draws nothing of
// its own; it presses its object's graphics (scale and tint) and greys them out while
// it takes no taps: not interactable, or its component disabled. A disabled button
// component, or an inactive object, ignores taps.
#include <string>

#include "platform/ui/ui_element.h"

namespace sky {

class Button : public UiElement {
  public:
    Vec2 size{0}; // hit area in HUD units, centred on the object; 0 = its graphic's bounds
    bool interactable = true;
    bool focusable = true; // false: the focus keys pass it by (a screen's click blocker)
    // Moving the focus onto it presses it: on a row of choices, the focused one is the
    // chosen one.
    bool pressOnFocus = false;
    // Its own mark of being chosen (a selection ring): while that shows, the focus box is
    // not drawn over it, so one choice has one marker.
    Ref<SceneObject> marker;
    // Where the focus goes from here on the Down key, when that button can take it; the
    // nearest button below otherwise.
    Ref<SceneObject> focusDown;
    Ref<SceneObject> target; // absent or destroyed: the click runs nothing
    std::string operation;
    bool hasArg = false;
    int intArg = 0;
    float pressedScale = 0.92f;
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};

    // The player's tap: runs the operation unless the button is inactive, disabled or
    // not interactable (logged as refused).
    void tap();
    bool pressed() const { return pressCount_ > 0; }
    // Whether a finger could press it now: laid out at a size, its centre on the screen
    // and nothing drawn over it there (a panel slid away or covered by a popup is not).
    // Keys and the focus press only such buttons.
    bool reachable() const;
    void setInteractable(bool on) { interactable = on; }
    int clicks() const { return clicks_; }
    // Window pixels covered at the last layout.
    const UiRect& hitRect() const { return hit_; }

    void modify(const UiXform& parent, UiXform& self) override;
    bool modifiesWhileDisabled() const override { return true; }
    void emit(Ui& ui, const UiXform& xf) override;
    bool takesPointers() const override { return true; }
    bool localBounds(Vec2& min, Vec2& max) const override;
    bool hitTest(Vec2 pixel) const override;
    void pointerDown(const UiPointer& p) override;
    void pointerUp(const UiPointer& p, bool cancelled) override;
    void onDisable() override;

  private:
    void fire();
    int pressCount_ = 0;
    int clicks_ = 0;
    UiRect hit_;
};

} // namespace sky
