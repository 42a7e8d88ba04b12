#include "platform/ui/sliced_sprite.h"

namespace sky {

void SlicedSprite::emit(Ui& ui, const UiXform& xf) {
    const UiSprite& s = prepare(ui, xf);
    Vec2 min, max;
    rect(min, max);
    UiUv u = uvs(s);
    // Border widths in local units (left, top, right, bottom), shrunk when the panel is
    // smaller than its corners.
    Vec4 b = s.border * (borderScale / xf.unitPixels);
    float w = max.x - min.x, h = max.y - min.y;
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
    float ys[4] = {max.y, max.y - b.y, min.y + b.w, min.y};  // top to bottom
    Vec2 span = s.size;
    auto du = [&](float px) { return span.x > 0 ? (u.uv1.x - u.uv0.x) * px / span.x : 0.f; };
    auto dv = [&](float px) { return span.y > 0 ? (u.uv1.y - u.uv0.y) * px / span.y : 0.f; };
    float us[4] = {u.uv0.x, u.uv0.x + du(s.border.x), u.uv1.x - du(s.border.z), u.uv1.x};
    float vs[4] = {u.uv0.y, u.uv0.y + dv(s.border.y), u.uv1.y - dv(s.border.w), u.uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0 || ys[j] - ys[j + 1] <= 0) continue;
            emitRect(ui, xf, xs[i], ys[j + 1], xs[i + 1], ys[j], Ui::kAtlasTexture, Vec2(us[i], vs[j]),
                     Vec2(us[i + 1], vs[j + 1]), color);
        }
}

SKY_CLASS(SlicedSprite, r) {
    r.base<Sprite>();
    r.field("borderScale", &SlicedSprite::borderScale);
    r.field("fillCenter", &SlicedSprite::fillCenter);
}

}  // namespace sky
