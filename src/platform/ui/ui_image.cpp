#include "platform/ui/ui_image.h"

namespace sky {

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
    } else if (fillMethod == FillMethod::Vertical) {
        float h = (max.y - min.y) * f, dv = (u.uv1.y - u.uv0.y) * f;
        if (fillFromEnd) {  // from the top down
            min.y = max.y - h;
            u.uv1.y = u.uv0.y + dv;
        } else {
            max.y = min.y + h;
            u.uv0.y = u.uv1.y - dv;
        }
    }
    if (f <= 0 && fillMethod != FillMethod::None) return;
    emitRect(ui, xf, min.x, min.y, max.x, max.y, Ui::kAtlasTexture, u.uv0, u.uv1, color);
}

SKY_CLASS(UiImage, r) {
    declareEnum<FillMethod>({"None", "Horizontal", "Vertical"});
    r.base<Sprite>();
    r.field("fillAmount", &UiImage::fillAmount);
    r.field("fillMethod", &UiImage::fillMethod);
    r.field("fillFromEnd", &UiImage::fillFromEnd);
}

}  // namespace sky
