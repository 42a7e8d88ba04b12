// SPDX-License-Identifier: MIT
#include "platform/ui/sliced_sprite.h"

namespace sky {

// Emits a nine-slice panel, handing out the last draw's quads again while nothing they depend on
// has changed. prepare must run before rect, which may fall back on the size it records.
void SlicedSprite::emit(Ui& ui, const UiXform& xf) {
    const UiSprite& s = prepare(ui, xf);
    Vec2 min, max;
    rect(min, max);
    const UiUv u = uvs(s);
    // Whatever else emitSliced comes to depend on must join this key, or old quads would be
    // reused.
    DrawKey key;
    key.origin = xf.origin;
    key.ax = xf.ax;
    key.ay = xf.ay;
    key.unitPixels = xf.unitPixels;
    key.tint = xf.tint;
    key.color = color;
    key.spriteUv0 = s.uv0;
    key.spriteUv1 = s.uv1;
    key.spriteSize = s.size;
    key.spriteBorder = s.border;
    key.min = min;
    key.max = max;
    key.uv0 = u.uv0;
    key.uv1 = u.uv1;
    key.borderScale = borderScale;
    key.fillCenter = fillCenter;
    // False in a default key, so the first draw never matches.
    key.drawn = true;
    auto& quads = ui.quads();
    if (key == drawnKey_) {
        quads.insert(quads.end(), drawn_.begin(), drawn_.end());
        return;
    }
    const size_t first = quads.size();
    emitSliced(ui, xf, s, min, max, color, borderScale, fillCenter, u);
    drawn_.assign(quads.begin() + static_cast<std::ptrdiff_t>(first), quads.end());
    drawnKey_ = key;
}

SKY_CLASS(SlicedSprite, r) {
    r.base<Sprite>();
    r.field("borderScale", &SlicedSprite::borderScale);
    r.field("fillCenter", &SlicedSprite::fillCenter);
}

} // namespace sky
