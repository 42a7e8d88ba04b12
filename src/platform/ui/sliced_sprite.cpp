#include "platform/ui/sliced_sprite.h"

namespace sky {

void SlicedSprite::emit(Ui& ui, const UiXform& xf) {
    const UiSprite& s = prepare(ui, xf);
    Vec2 min, max;
    rect(min, max);
    emitSliced(ui, xf, s, min, max, color, borderScale, fillCenter, uvs(s));
}

SKY_CLASS(SlicedSprite, r) {
    r.base<Sprite>();
    r.field("borderScale", &SlicedSprite::borderScale);
    r.field("fillCenter", &SlicedSprite::fillCenter);
}

} // namespace sky
