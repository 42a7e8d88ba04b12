#pragma once
// A 9-slice sprite for panels: the corners keep their size, the edges and the centre
// stretch. The border comes from the atlas; `borderScale` sizes it on screen.
#include "platform/ui/sprite.h"

namespace sky {

class SlicedSprite : public Sprite {
  public:
    float borderScale = 1;
    bool fillCenter = true;

    void emit(Ui& ui, const UiXform& xf) override;
};

} // namespace sky
