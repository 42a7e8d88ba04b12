// SPDX-License-Identifier: MIT
#include "platform/ui/ui_image.h"

#include <cmath>

namespace sky {

// Crops a sprite to its fill amount and draws it as one quad, or as a fan of quads for the pie.
// The straight fills cut the rectangle and the texture coordinates by the same fraction, so the
// picture is uncovered rather than squashed. Radial360 passes the uncropped rectangle on to
// emitRadial and returns.
void UiImage::emit(Ui& ui, const UiXform& xf) {
    const UiSprite& s = prepare(ui, xf);
    Vec2 min, max;
    rect(min, max);
    UiUv u = uvs(s);
    float f = math::clamp01(fillAmount);
    if (fillMethod == FillMethod::Horizontal) {
        float w = (max.x - min.x) * f, du = (u.uv1.x - u.uv0.x) * f;
        if (fillFromEnd) {
            min.x = max.x - w;
            u.uv0.x = u.uv1.x - du;
        } else {
            max.x = min.x + w;
            u.uv1.x = u.uv0.x + du;
        }
    } else if (fillMethod == FillMethod::Radial360) {
        if (f > 0) emitRadial(ui, xf, min, max, u, f);
        return;
    } else if (fillMethod == FillMethod::Vertical) {
        float h = (max.y - min.y) * f, dv = (u.uv1.y - u.uv0.y) * f;
        if (fillFromEnd) { // from the top down
            min.y = max.y - h;
            // v runs down while y runs up, so uv0.y belongs to the top edge: keeping the top part
            // leaves uv0.y and pulls uv1.y in.
            u.uv1.y = u.uv0.y + dv;
        } else {
            max.y = min.y + h;
            u.uv0.y = u.uv1.y - dv;
        }
    }
    // None ignores the fill amount and draws whole even at 0.
    if (f <= 0 && fillMethod != FillMethod::None) return;
    emitRect(ui, xf, min.x, min.y, max.x, max.y, Ui::kAtlasTexture, u.uv0, u.uv1, color);
}

void UiImage::emitRadial(Ui& ui, const UiXform& xf, Vec2 min, Vec2 max, UiUv u, float f) {
    constexpr int kSpokes = 90;
    constexpr float kPi = 3.14159265f;
    Vec2 c = (min + max) * 0.5f;
    float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
    if (r <= 0) return;
    // A quarter fill gives ceil(0.25 * 90) = 23 spokes, 90 / 23 = 3.9 degrees apart, so the steps
    // add up to the fill angle.
    int n = std::max(1, static_cast<int>(std::ceil(f * kSpokes)));
    float step = f * 2 * kPi / static_cast<float>(n);
    // Slightly wider than the step at the rim, so neighbours overlap instead of leaving seams.
    float width = step * r * 1.15f;
    Vec2 uvPerUnit((u.uv1.x - u.uv0.x) / (max.x - min.x), (u.uv1.y - u.uv0.y) / (max.y - min.y));
    Vec2 uc = (u.uv0 + u.uv1) * 0.5f;
    Vec2 uv0(uc.x, uc.y - width * 0.5f * uvPerUnit.y),
        uv1(uc.x + r * uvPerUnit.x, uc.y + width * 0.5f * uvPerUnit.y);
    float dir = fillFromEnd ? 1.f : -1.f;
    for (int k = 0; k < n; ++k) {
        // The half step centres a spoke within its slice, so the first slice starts at the top (90
        // degrees) and not half a slice before it.
        float a = kPi * 0.5f + dir * (static_cast<float>(k) + 0.5f) * step;
        Vec2 d(std::cos(a), std::sin(a));
        UiXform spoke = xf.child(Vec3(c + d * (r * 0.5f), 0), math::euler(0, 0, a * math::kRad2Deg), Vec3(1));
        emitRect(ui, spoke, -r * 0.5f, -width * 0.5f, r * 0.5f, width * 0.5f, Ui::kAtlasTexture, uv0, uv1,
                 color);
    }
}

SKY_CLASS(UiImage, r) {
    declareEnum<FillMethod>({"None", "Horizontal", "Vertical", "Radial360"});
    r.base<Sprite>();
    r.field("fillAmount", &UiImage::fillAmount);
    r.field("fillMethod", &UiImage::fillMethod);
    r.field("fillFromEnd", &UiImage::fillFromEnd);
}

} // namespace sky
