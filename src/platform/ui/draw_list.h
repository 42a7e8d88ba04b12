// SPDX-License-Identifier: MIT
#pragma once
// What the 2D toolkit hands the renderer each frame: textured quads in window pixels
// (origin top-left), already sorted back to front, and the textures they sample. A
// texture's revision changes whenever its pixels do (a font atlas gaining glyphs), so
// the renderer re-uploads only then.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace sky {

struct UiTexture {
    int id = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * bytesPerPixel(), rows top to bottom
    // Glyphs: one byte a pixel, the coverage, drawn as white of that alpha.
    bool alphaOnly = false;
    int bytesPerPixel() const { return alphaOnly ? 1 : 4; }
    uint64_t revision = 0;
    // False for a texture that never changes (the sprite atlas): its pixels are let go once
    // the renderer has them.
    bool keepPixels = true;
};

struct UiQuad {
    int texture = 0;     // UiTexture id
    Vec2 p0{0}, p1{0};   // top-left and bottom-right corners, window pixels, origin top-left
    Vec2 uv0{0}, uv1{0}; // texture coordinates at p0 and p1 (v = 0 is the top row)
    Color color{};       // multiplies the texel; premultiply nothing
    // Radians, counter-clockwise as seen on screen, about the centre c of p0..p1 (spinning
    // icons, wobbling buttons, pie fills); 0 for almost every quad. A corner at offset
    // (dx, dy) from c (y down) goes to c + (dx cos r + dy sin r, -dx sin r + dy cos r).
    float rotation = 0;
};

} // namespace sky
