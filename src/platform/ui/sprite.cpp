// SPDX-License-Identifier: MIT
#include "platform/ui/sprite.h"

namespace sky {

// Looks up an atlas sprite by name, places it around its pivot and emits it as one rectangle. The
// found sprite is kept by pointer until the name changes. emit calls prepare before rect, because
// prepare records the native size that rect uses when no size is set.
const UiSprite& Sprite::resolve(Ui& ui) {
    if (!resolved_ || resolvedName_ != sprite) {
        resolvedName_ = sprite;
        resolved_ = &ui.sprite(sprite);
    }
    return *resolved_;
}

const UiSprite& Sprite::prepare(Ui& ui, const UiXform& xf) {
    const UiSprite& s = resolve(ui);
    nativeSize_ = s.size / xf.unitPixels;
    return s;
}

void Sprite::rect(Vec2& min, Vec2& max) const {
    Vec2 s = size;
    // Only when both sides are unset: (100, 0) is kept as it stands.
    if (s.x <= 0 && s.y <= 0) s = nativeSize_;
    // Size (100, 40) with pivot (0.5, 0.5) runs from (-50, -20) to (50, 20).
    min = -pivot * s;
    max = min + s;
}

bool Sprite::localBounds(Vec2& min, Vec2& max) const {
    rect(min, max);
    return true;
}

UiUv Sprite::uvs(const UiSprite& s) const {
    UiUv u{s.uv0, s.uv1};
    if (flipX) std::swap(u.uv0.x, u.uv1.x);
    if (flipY) std::swap(u.uv0.y, u.uv1.y);
    return u;
}

void Sprite::emit(Ui& ui, const UiXform& xf) {
    const UiSprite& s = prepare(ui, xf);
    Vec2 min, max;
    rect(min, max);
    UiUv u = uvs(s);
    emitRect(ui, xf, min.x, min.y, max.x, max.y, Ui::kAtlasTexture, u.uv0, u.uv1, color);
}

SKY_CLASS(Sprite, r) {
    r.field("sprite", &Sprite::sprite);
    r.field("color", &Sprite::color);
    r.property("alpha", &Sprite::alpha, &Sprite::setAlpha);
    r.field("size", &Sprite::size);
    r.field("pivot", &Sprite::pivot);
    r.field("flipX", &Sprite::flipX);
    r.field("flipY", &Sprite::flipY);
    r.op("SetSprite", &Sprite::setSprite);
}

} // namespace sky
