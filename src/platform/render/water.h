// SPDX-License-Identifier: MIT
#pragma once
// An animated water surface with waves: a plane of `size` (x, z) centred on the object, or
// an asset mesh ("terrain/water.obj") laid out in the object's space. A mesh's vertex
// alpha is its shore: 1 in open water, falling to 0 where the water thins out on a bank,
// so the surface fades into the ground and shows a foam line instead of an edge.
#include <string>

#include "platform/scene/behaviour.h"

namespace sky {

class Water : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    Vec2 size{100, 100};
    std::string mesh; // empty: the plane of `size`
    Color color{0.15f, 0.45f, 0.75f, 0.85f};
    Color deepColor{0.05f, 0.2f, 0.45f, 1}; // seen looking straight down; `color` at a glance
    float waveHeight = 0.3f;
    float waveLength = 12;
    float waveSpeed = 1;
};

} // namespace sky
