// SPDX-License-Identifier: MIT
#pragma once
// A 9-slice sprite for panels: the corners keep their size, the edges and the centre
// stretch. The border comes from the atlas; `borderScale` sizes it on screen.
#include <vector>

#include "platform/ui/sprite.h"

namespace sky {

class SlicedSprite : public Sprite {
  public:
    float borderScale = 1;
    bool fillCenter = true;

    void emit(Ui& ui, const UiXform& xf) override;

  private:
    // Everything the nine quads are made from: while it stays the same, the quads of the
    // last draw are handed out again.
    struct DrawKey {
        Vec2 origin{0}, ax{0}, ay{0};
        float unitPixels = 0;
        Color tint, color;
        Vec2 spriteUv0{0}, spriteUv1{0}, spriteSize{0};
        Vec4 spriteBorder{0};
        Vec2 min{0}, max{0}, uv0{0}, uv1{0};
        float borderScale = 0;
        bool fillCenter = false;
        bool drawn = false;
        bool operator==(const DrawKey&) const = default;
    };
    DrawKey drawnKey_;
    std::vector<UiQuad> drawn_;
};

} // namespace sky
