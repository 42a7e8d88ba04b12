// SPDX-License-Identifier: MIT
#include "platform/ui/button.h"

#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace sky {

// Turns taps and pointer presses into one named operation sent to a target object. tap() and the
// pointerDown()/pointerUp() pair are two ways in, and both end in fire(). On the drawing side
// modify() sets the pressed or greyed look, and emit() stores the pixel hit box in hit_;
// reachable(), hitTest() and pointerUp() read that box, so they answer for the last emit().
// pressCount_ joins the two sides: the pressed look lasts while it is above zero.
void Button::tap() {
    if (!sceneObject().activeInHierarchy() || !enabled()) {
        world().service<Log>().warning("Button \"" + name() +
                                       "\": tap refused, the button is inactive or disabled");
        return;
    }
    if (!interactable) {
        world().service<Log>().warning("Button \"" + name() +
                                       "\": tap refused, the button is not interactable");
        return;
    }
    fire();
}

// The click is counted before the operation and target are looked at, so clicks() also rises for a
// button that has nothing to run.
void Button::fire() {
    ++clicks_;
    if (operation.empty()) return;
    SceneObject* to = target.get();
    if (!to) {
        world().service<Log>().warning("Button \"" + name() + "\": no target object for \"" + operation +
                                       "\"");
        return;
    }
    int ran = hasArg ? to->sendMessage(operation, OpArg(intArg)) : to->sendMessage(operation);
    if (ran == 0)
        world().service<Log>().warning("Button \"" + name() + "\": no behaviour on \"" + to->name() +
                                       "\" has the operation \"" + operation + "\"");
}

void Button::modify(const UiXform&, UiXform& self) {
    if (!interactable || !enabled()) {
        self.tint = self.tint * disabledColor;
    } else if (pressed()) {
        self.ax *= pressedScale;
        self.ay *= pressedScale;
        self.tint = self.tint * pressedColor;
    }
}

bool Button::localBounds(Vec2& min, Vec2& max) const {
    return hitBounds(*this, size, min, max);
}

void Button::emit(Ui& ui, const UiXform& xf) {
    Vec2 min, max;
    if (!localBounds(min, max)) {
        // Emptied so that the box of an earlier layout does not go on taking presses.
        hit_ = {};
        return;
    }
    UiXform x = xf;
    if (pressed() && interactable && pressedScale > 0) { // the hit area does not shrink with the look
        // With pressedScale 0.92 an axis of length 1 arrives as 0.92 and is divided back to 1;
        // otherwise a finger near the edge would fall outside as the button shrinks.
        x.ax /= pressedScale;
        x.ay /= pressedScale;
    }
    hit_ = pixelBounds(x, min, max);
    ui.noteInteractive(*this);
}

bool Button::reachable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    Ui& ui = world().service<Ui>();
    ui.needHitBoxes();
    if (hit_.w < 2 || hit_.h < 2) return false; // scaled flat: a panel folded away
    const Vec2 c(hit_.x + hit_.w * 0.5f, hit_.y + hit_.h * 0.5f);
    const Vec2 screen = ui.screenSize();
    if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return false;
    return ui.topAt(c) == this;
}

bool Button::hitTest(Vec2 p) const {
    return hit_.contains(p);
}

void Button::pointerDown(const UiPointer&) {
    ++pressCount_;
}

void Button::pointerUp(const UiPointer& p, bool cancelled) {
    // onDisable() may have zeroed the count while the finger was down; the test keeps the late
    // release from making it -1.
    if (pressCount_ > 0) --pressCount_;
    if (!cancelled && hit_.contains(p.position) && interactable && isActiveAndEnabled()) fire();
}

void Button::onDisable() {
    UiElement::onDisable();
    pressCount_ = 0;
}

SKY_CLASS(Button, r) {
    r.field("size", &Button::size);
    r.field("interactable", &Button::interactable);
    r.field("focusable", &Button::focusable);
    r.field("pressOnFocus", &Button::pressOnFocus);
    r.field("marker", &Button::marker);
    r.field("focusDown", &Button::focusDown);
    r.field("target", &Button::target);
    r.field("operation", &Button::operation);
    r.field("hasArg", &Button::hasArg);
    r.field("intArg", &Button::intArg);
    r.field("pressedScale", &Button::pressedScale);
    r.field("pressedColor", &Button::pressedColor);
    r.field("disabledColor", &Button::disabledColor);
    r.op("Tap", &Button::tap);
}

} // namespace sky
