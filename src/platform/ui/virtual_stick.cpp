// SPDX-License-Identifier: MIT
#include "platform/ui/virtual_stick.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace sky {

// Turns the drag of a single pointer into two virtual axes. pointerDown claims the stick for its
// pointer, pointerMove converts the offset from the centre into a vector no longer than 1, and
// pointerUp frees the stick and returns it to 0. Changes of the value go through apply, which
// keeps value_, used to draw the knob, and the two axes in Input equal. emit stores the pixel
// measures the pointer methods need.
void VirtualStick::onEnable() {
    UiElement::onEnable();
    Input& in = world().service<Input>();
    in.registerVirtualAxis(horizontalAxis);
    in.registerVirtualAxis(verticalAxis);
    registered_ = true;
    apply(Vec2(0));
}

void VirtualStick::onDisable() {
    UiElement::onDisable();
    pointer_ = -2;
    if (registered_) {
        // Zeroes both axes while they are still registered.
        apply(Vec2(0));
        Input& in = world().service<Input>();
        in.unregisterVirtualAxis(horizontalAxis);
        in.unregisterVirtualAxis(verticalAxis);
        registered_ = false;
    }
}

void VirtualStick::apply(Vec2 v) {
    value_ = v;
    Input& in = world().service<Input>();
    in.setVirtualAxis(horizontalAxis, v.x);
    in.setVirtualAxis(verticalAxis, v.y);
}

bool VirtualStick::localBounds(Vec2& min, Vec2& max) const {
    min = Vec2(-size * 0.5f);
    max = Vec2(size * 0.5f);
    return true;
}

void VirtualStick::emit(Ui& ui, const UiXform& xf) {
    centre_ = xf.map(Vec2(0));
    float r = size * 0.5f;
    // At size 220 and scale 1 this is 110 * 0.62 = 68.2 pixels. The floor of 1 keeps pointerMove
    // from dividing by zero when the stick is scaled to nothing.
    travelPx_ = std::max(r * travel * xf.scaleX(), 1.f);
    hitPx_ = r * touchScale * xf.scaleX();
    ui.noteInteractive(*this);
    if (!ui.drawing()) return;
    const UiSprite& base = ui.sprite(baseSprite);
    const UiSprite& knob = ui.sprite(knobSprite);
    emitRect(ui, xf, -r, -r, r, r, Ui::kAtlasTexture, base.uv0, base.uv1, color);
    Vec2 k = value_ * (r * travel);
    float kr = knobSize * 0.5f;
    Color kc = pointer_ != -2 ? Color(1, 1, 1, 1) : color;
    emitRect(ui, xf, k.x - kr, k.y - kr, k.x + kr, k.y + kr, Ui::kAtlasTexture, knob.uv0, knob.uv1, kc);
}

bool VirtualStick::hitTest(Vec2 p) const {
    // While one pointer holds the stick, a second one is refused.
    return pointer_ == -2 && glm::length(p - centre_) <= hitPx_;
}

void VirtualStick::pointerDown(const UiPointer& p) {
    // Must be set before the call below, since pointerMove ignores other ids; the press then
    // deflects the stick at once.
    pointer_ = p.id;
    pointerMove(p);
}

void VirtualStick::pointerMove(const UiPointer& p) {
    if (p.id != pointer_) return;
    Vec2 d = (p.position - centre_) / travelPx_;
    d.y = -d.y; // pixels run down, the axis up
    float len = glm::length(d);
    // Shortens only what leaves the unit circle: (2, 0) becomes (1, 0), while (0.5, 0) stays a
    // half deflection.
    if (len > 1) d /= len;
    apply(d);
}

void VirtualStick::pointerUp(const UiPointer& p, bool) {
    if (p.id != pointer_) return;
    pointer_ = -2;
    apply(Vec2(0));
}

SKY_CLASS(VirtualStick, r) {
    r.field("horizontalAxis", &VirtualStick::horizontalAxis);
    r.field("verticalAxis", &VirtualStick::verticalAxis);
    r.field("size", &VirtualStick::size);
    r.field("knobSize", &VirtualStick::knobSize);
    r.field("travel", &VirtualStick::travel);
    r.field("touchScale", &VirtualStick::touchScale);
    r.field("baseSprite", &VirtualStick::baseSprite);
    r.field("knobSprite", &VirtualStick::knobSprite);
    r.field("color", &VirtualStick::color);
}

} // namespace sky
