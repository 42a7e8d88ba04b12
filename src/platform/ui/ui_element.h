// SPDX-License-Identifier: MIT
#pragma once
// The base of every toolkit element. An element draws itself from the placement its
// canvas computed (UiXform) and may take pointers.
#include "platform/scene/behaviour.h"
#include "platform/ui/ui.h"

namespace sky {

// Maps an element's local HUD units (+y up) to window pixels (origin top-left).
struct UiXform {
    Vec2 origin{0};           // pixel position of the local origin
    Vec2 ax{1, 0}, ay{0, -1}; // pixels per local unit along local x and y
    float unitPixels = 1;     // reference pixels per HUD unit of the canvas
    Color tint{};             // multiplies every colour (disabled buttons, pressed look)
    float textScale = 1;      // larger text for players who ask for it (HudCanvas)

    Vec2 map(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
    // The placement of a child at local position, rotation and scale.
    UiXform child(Vec3 position, Quat rotation, Vec3 scale) const;
    float scaleX() const { return glm::length(ax); }
    float scaleY() const { return glm::length(ay); }
};

// Local texture coordinates of an image region: top-left and bottom-right.
struct UiUv {
    Vec2 uv0{0}, uv1{1};
};

// Emits the local rectangle x0..x1 by y0..y1 (+y up) with the texture region uv.
void emitRect(Ui& ui, const UiXform& xf, float x0, float y0, float x1, float y1, int texture, Vec2 uv0,
              Vec2 uv1, Color c);

// Emits a sprite 9-sliced over the local rectangle min..max: its atlas border keeps its
// size (times borderScale, in reference pixels), the edges and centre stretch. With a
// clip (local x0, y0, x1, y1) only the part inside it is drawn.
void emitSliced(Ui& ui, const UiXform& xf, const UiSprite& s, Vec2 min, Vec2 max, Color c,
                float borderScale = 1, bool fillCenter = true, UiUv uv = {Vec2(-1), Vec2(-1)},
                const Vec4* clip = nullptr);

Color operator*(const Color& a, const Color& b);

class UiElement : public Behaviour {
  public:
    // Draws into ui.quads(); called in hierarchy order, children after their parent.
    virtual void emit(Ui& ui, const UiXform& xf) {}
    // Adjusts the placement of this element's object and subtree before anything on
    // it is drawn (anchors, a pressed button's look). `parent` is the parent's placement.
    virtual void modify(const UiXform& parent, UiXform& self) {}
    // Whether modify runs while the element itself is disabled (a disabled button still
    // has to look disabled).
    virtual bool modifiesWhileDisabled() const { return false; }
    // Whether emit notes the element for pointers: a layout for hit boxes alone (headless,
    // where nothing is drawn) runs emit only on these.
    virtual bool takesPointers() const { return false; }
    // The local rectangle the element covers, if it has one.
    virtual bool localBounds(Vec2& min, Vec2& max) const { return false; }

    // Pointers: hitTest in window pixels; the element that answers true for a press
    // keeps that pointer until it ends.
    virtual bool hitTest(Vec2 pixel) const { return false; }
    virtual void pointerDown(const UiPointer& p) {}
    virtual void pointerMove(const UiPointer& p) {}
    virtual void pointerUp(const UiPointer& p, bool cancelled) {}

    // Subclasses that have their own call these first.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The window rectangle of its local bounds where the last layout drew it; false when
    // it has no bounds or that layout did not draw it (inactive, hidden, headless frames
    // that skip the drawing).
    bool drawnRect(UiRect& r) const;
    // The layout's note of where it draws the element, just before emit.
    void placed(const UiXform& xf, uint64_t layout) {
        placed_ = xf;
        placedIn_ = layout;
    }

  private:
    UiXform placed_;
    uint64_t placedIn_ = 0;
};

// The element's pixel rectangle of the local rectangle min..max (its bounding box).
UiRect pixelBounds(const UiXform& xf, Vec2 min, Vec2 max);

// The hit box of an element that takes presses: `size` around the origin when set,
// otherwise the bounds of the first other enabled element on the same object.
bool hitBounds(const UiElement& self, Vec2 size, Vec2& min, Vec2& max);

} // namespace sky
