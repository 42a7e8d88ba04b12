// SPDX-License-Identifier: MIT
#include "platform/ui/virtual_button.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/font.h"

namespace sky {

// Holds a virtual button down for as long as at least one pointer is on it. count_ tracks the
// presses: pointerDown raises it and sets the button, and pointerUp clears the button when the
// count is back at 0. emit stores the centre and radius in pixels that hitTest measures against,
// even in a pass that draws nothing.
void VirtualButton::onEnable() {
    UiElement::onEnable();
    world().service<Input>().registerVirtualButton(button);
    registered_ = true;
    world().service<Input>().setVirtualButton(button, false);
}

void VirtualButton::onDisable() {
    UiElement::onDisable();
    // Forgets fingers still down, so the next enable starts unpressed; the button is released
    // below while still registered.
    count_ = 0;
    if (registered_) {
        world().service<Input>().setVirtualButton(button, false);
        world().service<Input>().unregisterVirtualButton(button);
        registered_ = false;
    }
}

bool VirtualButton::localBounds(Vec2& min, Vec2& max) const {
    min = Vec2(-size * 0.5f);
    max = Vec2(size * 0.5f);
    return true;
}

void VirtualButton::emit(Ui& ui, const UiXform& xf) {
    float r = size * 0.5f;
    centre_ = xf.map(Vec2(0));
    radiusPx_ = r * xf.scaleX();
    ui.noteInteractive(*this);
    if (!ui.drawing()) return;
    // A held button shrinks by 7 percent: at size 120 the radius goes from 60 to 55.8. The touch
    // radius stays the full one.
    float k = held() ? 0.93f : 1.f;
    const UiSprite& s = ui.sprite(sprite);
    emitRect(ui, xf, -r * k, -r * k, r * k, r * k, Ui::kAtlasTexture, s.uv0, s.uv1,
             held() ? pressedColor : color);
    if (!icon.empty()) {
        const UiSprite& ic = ui.sprite(icon);
        float ir = r * 0.55f * k;
        emitRect(ui, xf, -ir, -ir, ir, ir, Ui::kAtlasTexture, ic.uv0, ic.uv1, Color(1, 1, 1, color.a));
    }
    if (!label.empty()) {
        TextStyle st;
        st.size = labelSize;
        st.color = Color(1, 1, 1, 1);
        ui.font(true).draw(ui, xf, label, st, icon.empty() ? Vec2(0) : Vec2(0, -r * 0.62f));
    }
}

bool VirtualButton::hitTest(Vec2 p) const {
    // Reaches 10 percent past the rim: a radius of 60 pixels takes presses up to 66 from the
    // centre.
    return glm::length(p - centre_) <= radiusPx_ * 1.1f;
}

void VirtualButton::pointerDown(const UiPointer&) {
    ++count_;
    world().service<Input>().setVirtualButton(button, true);
}

void VirtualButton::pointerUp(const UiPointer&, bool) {
    if (count_ > 0) --count_;
    // With two fingers down, lifting one leaves the count at 1 and the button held.
    if (count_ == 0) world().service<Input>().setVirtualButton(button, false);
}

SKY_CLASS(VirtualButton, r) {
    r.field("button", &VirtualButton::button);
    r.field("size", &VirtualButton::size);
    r.field("sprite", &VirtualButton::sprite);
    r.field("icon", &VirtualButton::icon);
    r.field("label", &VirtualButton::label);
    r.field("labelSize", &VirtualButton::labelSize);
    r.field("color", &VirtualButton::color);
    r.field("pressedColor", &VirtualButton::pressedColor);
}

} // namespace sky
