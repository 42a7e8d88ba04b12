// SPDX-License-Identifier: MIT
#pragma once
// A sprite showing only the part inside its clip rectangle (x, y, width, height in 0..1
// of the sprite, from the bottom-left): bars that fill, like the health bar whose clip
// width is the health.
#include "platform/ui/sprite.h"

namespace sky {

class ClippedSprite : public Sprite {
  public:
    Vec4 clipRect{0, 0, 1, 1}; // x, y, width, height
    // Draw the sprite 9-sliced (rounded bar ends keep their shape at any length).
    bool sliced = false;
    float borderScale = 1;

    void setClipRect(float x, float y, float w, float h) { clipRect = {x, y, w, h}; }
    float clipWidth() const { return clipRect.z; }
    void setClipWidth(float w) { clipRect.z = w; }

    void emit(Ui& ui, const UiXform& xf) override;
};

} // namespace sky
