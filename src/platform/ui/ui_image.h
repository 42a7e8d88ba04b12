// SPDX-License-Identifier: MIT
#pragma once
// An image with a fill amount: bars and gauges (reload, health) that show the part
// `fillAmount` (0..1) of the sprite, filled from the chosen side, or a pie swept from the
// top (Radial360, clockwise unless fillFromEnd). The pie is drawn as thin spokes that
// sample the sprite along its radius, so it is exact for round, radially even sprites
// (discs, rings, round buttons) and the usual choice for cooldowns.
#include "platform/ui/sprite.h"

namespace sky {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UiImage : public Sprite {
  public:
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillFromEnd = false; // fill from the right or the top; a pie anticlockwise

    void setFillAmount(float f) { fillAmount = math::clamp01(f); }

    void emit(Ui& ui, const UiXform& xf) override;

  private:
    void emitRadial(Ui& ui, const UiXform& xf, Vec2 min, Vec2 max, UiUv u, float f);
};

} // namespace sky
