// SPDX-License-Identifier: MIT
#include "platform/ui/virtual_axis_pad.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/font.h"

namespace sky {

// Turns the fingers on a pad into one virtual axis value of -1, 0 or 1. The pointer methods note
// in held_ which half a finger is on, and refresh sums the slots and passes the result to Input.
// The hit test and sideOf work on rect_, the pixel rectangle that emit stores, so they follow the
// last emit. The axis is registered before its first value is set, and set to 0 before it is
// unregistered.
void VirtualAxisPad::onEnable() {
    UiElement::onEnable();
    world().service<Input>().registerVirtualAxis(axis);
    registered_ = true;
    refresh();
}

void VirtualAxisPad::onDisable() {
    UiElement::onDisable();
    // Emptying the slots first makes the refresh below write 0, so the axis is not left pressed.
    for (Held& h : held_)
        h = {};
    if (registered_) {
        refresh();
        world().service<Input>().unregisterVirtualAxis(axis);
        registered_ = false;
    }
}

void VirtualAxisPad::refresh() {
    int sum = 0;
    for (const Held& h : held_)
        if (h.id != -2) sum += h.side;
    // One finger on each half gives 1 - 1 = 0; two on plus give 2, held to 1.
    value_ = static_cast<float>(std::clamp(sum, -1, 1));
    world().service<Input>().setVirtualAxis(axis, value_);
}

bool VirtualAxisPad::localBounds(Vec2& min, Vec2& max) const {
    min = -size * 0.5f;
    max = size * 0.5f;
    return true;
}

// Returns the logical half under p, with invert applied. For a pad 200 pixels wide the margin is
// 30 on either side. Beyond it the result is 0, but the finger keeps its slot and presses again
// when it slides back.
int VirtualAxisPad::sideOf(Vec2 p) const {
    // A thumb that slides a little off the pad keeps pressing it.
    float mx = rect_.w * 0.15f, my = rect_.h * 0.15f;
    UiRect grown{rect_.x - mx, rect_.y - my, rect_.w + 2 * mx, rect_.h + 2 * my};
    if (!grown.contains(p)) return 0;
    int s;
    if (orientation == PadOrientation::Horizontal)
        s = p.x >= rect_.x + rect_.w * 0.5f ? 1 : -1;
    else
        s = p.y < rect_.y + rect_.h * 0.5f ? 1 : -1; // pixels run down
    return invert ? -s : s;
}

void VirtualAxisPad::emit(Ui& ui, const UiXform& xf) {
    Vec2 h = size * 0.5f;
    // Stored before the drawing check, so a pass that draws nothing still updates the area for
    // touches.
    rect_ = pixelBounds(xf, -h, h);
    ui.noteInteractive(*this);
    if (!ui.drawing()) return;
    const UiSprite& bg = ui.sprite(backgroundSprite);
    emitSliced(ui, xf, bg, -h, h, color, 0.9f);
    bool horizontal = orientation == PadOrientation::Horizontal;
    const char* minusArrow = horizontal ? "arrow_left" : "arrow_down";
    const char* plusArrow = horizontal ? "arrow_right" : "arrow_up";
    float icon = std::min(size.x, size.y) * 0.62f;
    for (int s = -1; s <= 1; s += 2) {
        // With invert the left half has s = -1 and logical = 1: it takes plusSprite and lights up
        // for fingers counted as +1, while the default arrow goes by s and still points left.
        int logical = invert ? -s : s; // s is the geometric side
        bool active = false;
        for (const Held& hd : held_)
            if (hd.id != -2 && hd.side == logical) active = true;
        const std::string& custom = logical > 0 ? plusSprite : minusSprite;
        const UiSprite& sp =
            ui.sprite(!custom.empty() ? std::string_view(custom) : (s > 0 ? plusArrow : minusArrow));
        Vec2 c = horizontal ? Vec2(s * h.x * 0.55f, 0) : Vec2(0, s * h.y * 0.55f);
        emitRect(ui, xf, c.x - icon * 0.5f, c.y - icon * 0.5f, c.x + icon * 0.5f, c.y + icon * 0.5f,
                 Ui::kAtlasTexture, sp.uv0, sp.uv1, active ? activeColor : color);
    }
    if (!label.empty()) {
        TextStyle st;
        st.size = labelSize;
        st.color = Color(1, 1, 1, color.a);
        ui.font(true).draw(ui, xf, label, st);
    }
}

bool VirtualAxisPad::hitTest(Vec2 p) const {
    return rect_.contains(p);
}

void VirtualAxisPad::pointerDown(const UiPointer& p) {
    // Takes the first free slot (id -2). With all four in use, a further finger is ignored.
    for (Held& h : held_)
        if (h.id == -2) {
            h = {p.id, sideOf(p.position)};
            break;
        }
    refresh();
}

void VirtualAxisPad::pointerMove(const UiPointer& p) {
    for (Held& h : held_)
        if (h.id == p.id) h.side = sideOf(p.position);
    refresh();
}

void VirtualAxisPad::pointerUp(const UiPointer& p, bool) {
    // Resetting the slot sets its id back to -2, which frees it for the next finger.
    for (Held& h : held_)
        if (h.id == p.id) h = {};
    refresh();
}

SKY_CLASS(VirtualAxisPad, r) {
    declareEnum<PadOrientation>({"Horizontal", "Vertical"});
    r.field("axis", &VirtualAxisPad::axis);
    r.field("orientation", &VirtualAxisPad::orientation);
    r.field("size", &VirtualAxisPad::size);
    r.field("backgroundSprite", &VirtualAxisPad::backgroundSprite);
    r.field("minusSprite", &VirtualAxisPad::minusSprite);
    r.field("plusSprite", &VirtualAxisPad::plusSprite);
    r.field("label", &VirtualAxisPad::label);
    r.field("labelSize", &VirtualAxisPad::labelSize);
    r.field("invert", &VirtualAxisPad::invert);
    r.field("color", &VirtualAxisPad::color);
    r.field("activeColor", &VirtualAxisPad::activeColor);
}

} // namespace sky
