// SPDX-License-Identifier: MIT
#pragma once
// Where the sun's shadow map looks: a square around what the main camera looks at (the
// craft and the ground under it), snapped to whole texels so that shadow edges stand
// still while the camera moves.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/math.h"

namespace sky {

struct SunShadowView {
    Mat4 viewProj{1}; // world to the sun's clip space
    Mat4 lookup{1};   // world to the map's texture coordinates and depth, 0..1
};

inline SunShadowView sunShadowView(Vec3 sunDir, Vec3 camPos, Vec3 camForward, float radius, float depth,
                                   int mapSize) {
    camForward.y = std::min(camForward.y, -0.15f);
    const Vec3 focus = camPos + glm::normalize(camForward) * (radius * 0.55f);
    const Vec3 up = std::fabs(sunDir.y) > 0.98f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAt(Vec3(0), -sunDir, up);
    Vec3 f = Vec3(view * Vec4(focus, 1));
    const float texel = 2 * radius / static_cast<float>(mapSize);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    const Mat4 proj =
        glm::ortho(f.x - radius, f.x + radius, f.y - radius, f.y + radius, -f.z - depth, -f.z + depth);
    SunShadowView v;
    v.viewProj = proj * view;
    v.lookup = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f)) * v.viewProj;
    return v;
}

} // namespace sky
