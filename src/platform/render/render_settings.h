// SPDX-License-Identifier: MIT
#pragma once
// A scene's look: sky, fog, ambient light and whether the sun casts shadows.
#include "platform/core/math.h"

namespace sky {

struct RenderSettings {
    Color sky{0.38f, 0.62f, 0.92f, 1};
    Color horizon{0.80f, 0.88f, 0.96f, 1};
    Color fogColor{0.78f, 0.86f, 0.95f, 1};
    float fogStart = 150, fogEnd = 900;
    Color ambient{0.45f, 0.50f, 0.58f, 1}; // sky half of the hemispheric ambient
    Color groundAmbient{0.30f, 0.27f, 0.22f, 1};
    bool shadows = true; // the sun casts shadows around what the main camera sees
};

} // namespace sky
