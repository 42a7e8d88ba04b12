// SPDX-License-Identifier: MIT
#include "platform/ui/ui_element.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

#include <cmath>

namespace sky {

// Turns local placements into textured quads and pixel rectangles. A child placement starts as a
// copy of its parent's, so tint, text scale and unit size carry over, while the origin and axes
// are mapped through the parent. Sliced sprites are cut into up to nine pieces, each passed on to
// emitRect, which appends at most one quad to the Ui's list. An element also keeps its last
// placement with the number of the layout that set it, and drawnRect answers only while that
// number is current.
UiXform UiXform::child(Vec3 position, Quat rotation, Vec3 scale) const {
    // Rotations about x or y foreshorten the projected axes, so a flip tween reads as one.
    Vec3 rx = rotation * Vec3(scale.x, 0, 0);
    Vec3 ry = rotation * Vec3(0, scale.y, 0);
    UiXform c = *this;
    c.origin = map(Vec2(position.x, position.y));
    c.ax = ax * rx.x + ay * rx.y;
    c.ay = ax * ry.x + ay * ry.y;
    return c;
}

Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void emitRect(Ui& ui, const UiXform& xf, float x0, float y0, float x1, float y1, int texture, Vec2 uv0,
              Vec2 uv1, Color c) {
    float sx = xf.scaleX(), sy = xf.scaleY();
    float hw = std::fabs(x1 - x0) * 0.5f * sx, hh = std::fabs(y1 - y0) * 0.5f * sy;
    if (hw <= 0 || hh <= 0) return;
    Color col = c * xf.tint;
    if (col.a <= 0) return;
    Vec2 centre = xf.map(Vec2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f));
    // In pixels (y down) an unmirrored placement has a negative cross product.
    float cross = xf.ax.x * xf.ay.y - xf.ax.y * xf.ay.x;
    // A quad holds just a box and an angle, so a mirror has to go into the texture coordinates.
    // With ax (-1, 0) and ay (0, -1) cross is 1: the half turn taken from ax plus this v swap
    // mirrors the image left to right.
    if (cross > 0) std::swap(uv0.y, uv1.y);
    // The half sizes above drop the sign, so corners given in reverse order flip the image here
    // instead.
    if (x1 < x0) std::swap(uv0.x, uv1.x);
    if (y1 < y0) std::swap(uv0.y, uv1.y);
    UiQuad q;
    q.texture = texture;
    q.p0 = centre - Vec2(hw, hh);
    q.p1 = centre + Vec2(hw, hh);
    q.uv0 = uv0;
    q.uv1 = uv1;
    q.color = col;
    // Most of the HUD stands upright: no angle to work out.
    float rot = sx > 0 && !(xf.ax.y == 0 && xf.ax.x > 0) ? std::atan2(-xf.ax.y, xf.ax.x) : 0.f;
    q.rotation = std::fabs(rot) < 1e-5f ? 0.f : rot;
    ui.quads().push_back(q);
}

void emitSliced(Ui& ui, const UiXform& xf, const UiSprite& s, Vec2 min, Vec2 max, Color c, float borderScale,
                bool fillCenter, UiUv u, const Vec4* clip) {
    // A negative uv0.x, as in the default argument, selects the sprite's own atlas region.
    if (u.uv0.x < 0) u = {s.uv0, s.uv1};
    // Border widths in local units (left, top, right, bottom), shrunk when the rectangle is
    // smaller than its corners.
    Vec4 b = s.border * (borderScale / xf.unitPixels);
    float w = max.x - min.x, h = max.y - min.y;
    // Borders of 30 and 30 on a width of 40 are scaled by 40/60 to 20 each, which leaves the
    // middle column no width.
    if (b.x + b.z > w && b.x + b.z > 0) {
        float f = w / (b.x + b.z);
        b.x *= f;
        b.z *= f;
    }
    if (b.y + b.w > h && b.y + b.w > 0) {
        float f = h / (b.y + b.w);
        b.y *= f;
        b.w *= f;
    }
    float xs[4] = {min.x, min.x + b.x, max.x - b.z, max.x};
    float ys[4] = {max.y, max.y - b.y, min.y + b.w, min.y}; // top to bottom
    // Uses the sprite's unshrunk border, so a squeezed corner still shows its whole artwork.
    auto du = [&](float px) { return s.size.x > 0 ? (u.uv1.x - u.uv0.x) * px / s.size.x : 0.f; };
    auto dv = [&](float px) { return s.size.y > 0 ? (u.uv1.y - u.uv0.y) * px / s.size.y : 0.f; };
    float us[4] = {u.uv0.x, u.uv0.x + du(s.border.x), u.uv1.x - du(s.border.z), u.uv1.x};
    float vs[4] = {u.uv0.y, u.uv0.y + dv(s.border.y), u.uv1.y - dv(s.border.w), u.uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            float x0 = xs[i], x1 = xs[i + 1], y0 = ys[j + 1], y1 = ys[j];
            Vec2 uv0(us[i], vs[j]), uv1(us[i + 1], vs[j + 1]);
            if (clip) {
                // Cut the slice to the clip, moving its texture coordinates along.
                float cx0 = std::max(x0, clip->x), cx1 = std::min(x1, clip->z);
                float cy0 = std::max(y0, clip->y), cy1 = std::min(y1, clip->w);
                // This also skips slices of zero width or height, which keeps the divisions below
                // from dividing by zero.
                if (cx1 <= cx0 || cy1 <= cy0) continue;
                auto at = [](float a, float b, float t) { return a + (b - a) * t; };
                float w0 = (cx0 - x0) / (x1 - x0), w1 = (cx1 - x0) / (x1 - x0);
                // For a slice from y 0 to 10 clipped at 8, h0 is 0.2: the top fifth of its v range
                // is cut away.
                float h0 = (y1 - cy1) / (y1 - y0), h1 = (y1 - cy0) / (y1 - y0); // v from the top
                Vec2 n0(at(uv0.x, uv1.x, w0), at(uv0.y, uv1.y, h0)),
                    n1(at(uv0.x, uv1.x, w1), at(uv0.y, uv1.y, h1));
                x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1, uv0 = n0, uv1 = n1;
            }
            if (x1 - x0 <= 0 || y1 - y0 <= 0) continue;
            emitRect(ui, xf, x0, y0, x1, y1, Ui::kAtlasTexture, uv0, uv1, c);
        }
}

bool hitBounds(const UiElement& self, Vec2 size, Vec2& min, Vec2& max) {
    if (size.x > 0 && size.y > 0) {
        min = -size * 0.5f;
        max = size * 0.5f;
        return true;
    }
    for (auto& b : self.sceneObject().behaviours()) {
        auto* e = dynamic_cast<UiElement*>(b.get());
        if (e && e != &self && e->enabled() && e->localBounds(min, max)) return true;
    }
    return false;
}

UiRect pixelBounds(const UiXform& xf, Vec2 min, Vec2 max) {
    // All four corners are needed, since under rotation any of them can be the outermost.
    Vec2 a = xf.map(min), b = xf.map(Vec2(max.x, min.y)), c = xf.map(max), d = xf.map(Vec2(min.x, max.y));
    Vec2 lo = glm::min(glm::min(a, b), glm::min(c, d));
    Vec2 hi = glm::max(glm::max(a, b), glm::max(c, d));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiElement::drawnRect(UiRect& r) const {
    Vec2 lo, hi;
    // Zero means never placed, and is tested apart so that it can't match a layout count of zero.
    if (placedIn_ == 0 || placedIn_ != world().service<Ui>().layoutCount() || !localBounds(lo, hi))
        return false;
    r = pixelBounds(placed_, lo, hi);
    return true;
}

void UiElement::onEnable() {
    if (takesPointers()) world().service<Ui>().notePointerElement();
}
void UiElement::onDisable() {
    world().service<Ui>().releasePointers(*this);
}
void UiElement::onDestroy() {
    world().service<Ui>().releasePointers(*this);
}

} // namespace sky
