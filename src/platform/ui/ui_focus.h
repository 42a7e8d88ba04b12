// SPDX-License-Identifier: MIT
#pragma once
// Focus navigation, so every screen can be worked with the arrow keys or the gamepad's
// d-pad and A/B alone. Each frame, before the game's steps, the focus service picks the
// scope in charge (FocusScope), moves the focus to the nearest button in the direction
// pressed ("UiUp", "UiDown", "UiLeft", "UiRight") and taps the focused button on
// "Submit", taking those presses away from the screens' own shortcuts. The highlight is
// drawn over the canvases; the mouse and touch neither move nor hide it.
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace sky {

class Button;
class FocusScope;
class Input;
class NamedStates;

class UiFocus {
  public:
    UiFocus(Ui& ui, Input& input, NamedStates& states);
    ~UiFocus();

    void addScope(FocusScope& s);
    void removeScope(FocusScope& s);

    // The focused button, or null when no scope shows a button (flying, loading).
    Button* focused() const { return focused_.get(); }
    FocusScope* scope() const { return scope_.get(); }
    // Focuses a button of the scope in charge (a screen that opens a page).
    void focus(Button& b);
    // While set, the focus keys do nothing (a screen waits for a key to rebind).
    void setSuspended(bool s) { suspended_ = s; }

    // Called by the toolkit: update after the pointers, draw after the canvases.
    void update(const std::vector<Ref<UiElement>>& interactive, bool overlayUp);
    // A scope is active: update reads the buttons laid out last.
    bool anyScope() const;
    void draw(Ui& ui);
    // The path of the focused button ("Canvas/Play"), for the driver.
    std::string focusedPath() const;

  private:
    FocusScope* scopeOf(const Button& b) const;
    Button* asButton(UiElement* e);
    bool candidate(const Button& b) const;
    Button* nearest(Vec2 dir) const;

    Ui& ui_;
    Input& input_;
    NamedStates& states_;
    std::vector<Ref<FocusScope>> scopes_;
    std::vector<Button*> candidates_; // this frame's buttons of the scope in charge
    struct Owned {
        Button* button;
        FocusScope* scope;
    };
    std::vector<Owned> owned_;         // this frame's pressable buttons and their scopes
    std::vector<uint8_t> buttonClass_; // by class index: 0 not asked, 1 a button, 2 not
    Ref<Button> focused_;
    Ref<FocusScope> scope_;
    bool suspended_ = false;
    bool moved_ = false; // the player moved the focus in this scope
    bool registered_ = false;
};

} // namespace sky
