#pragma once
// An image with a fill amount: bars and gauges (reload, health) that show the part
// `fillAmount` (0..1) of the sprite, filled from the chosen side.
#include "platform/ui/sprite.h"

namespace sky {

enum class FillMethod { None, Horizontal, Vertical };

class UiImage : public Sprite {
public:
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillFromEnd = false;  // fill from the right or the top

    void setFillAmount(float f) { fillAmount = math::clamp01(f); }

    void emit(Ui& ui, const UiXform& xf) override;
};

}  // namespace sky
