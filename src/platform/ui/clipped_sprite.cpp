// SPDX-License-Identifier: MIT
#include "platform/ui/clipped_sprite.h"

namespace sky {

void ClippedSprite::emit(Ui& ui, const UiXform& xf) {
    const UiSprite& s = prepare(ui, xf);
    Vec2 min, max;
    rect(min, max);
    // A clip wider than the sprite, as a bar over-filled by a capture, shows it whole.
    float cx0 = math::clamp01(clipRect.x), cy0 = math::clamp01(clipRect.y);
    float cx1 = math::clamp01(clipRect.x + clipRect.z), cy1 = math::clamp01(clipRect.y + clipRect.w);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    UiUv u = uvs(s);
    if (sliced) {
        Vec4 local(min.x + (max.x - min.x) * cx0, min.y + (max.y - min.y) * cy0,
                   min.x + (max.x - min.x) * cx1, min.y + (max.y - min.y) * cy1);
        emitSliced(ui, xf, s, min, max, color, borderScale, true, u, &local);
        return;
    }
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float x0 = lerp(min.x, max.x, cx0), x1 = lerp(min.x, max.x, cx1);
    float y0 = lerp(min.y, max.y, cy0), y1 = lerp(min.y, max.y, cy1);
    // v runs top to bottom while clip y runs bottom to top.
    Vec2 uv0(lerp(u.uv0.x, u.uv1.x, cx0), lerp(u.uv1.y, u.uv0.y, cy1));
    Vec2 uv1(lerp(u.uv0.x, u.uv1.x, cx1), lerp(u.uv1.y, u.uv0.y, cy0));
    emitRect(ui, xf, x0, y0, x1, y1, Ui::kAtlasTexture, uv0, uv1, color);
}

SKY_CLASS(ClippedSprite, r) {
    r.base<Sprite>();
    r.field("clipRect", &ClippedSprite::clipRect);
    r.property("clipWidth", &ClippedSprite::clipWidth, &ClippedSprite::setClipWidth);
    r.field("sliced", &ClippedSprite::sliced);
    r.field("borderScale", &ClippedSprite::borderScale);
}

} // namespace sky
