#pragma once
// An animated water surface: a plane of `size` (x, z) centred on the object, with waves.
#include "platform/scene/behaviour.h"

namespace sky {

class Water : public Behaviour {
public:
    void onEnable() override;
    void onDisable() override;
    Vec2 size{100, 100};
    Color color{0.15f, 0.45f, 0.75f, 0.85f};
    Color deepColor{0.05f, 0.2f, 0.45f, 1};  // seen looking straight down; `color` at a glance
    float waveHeight = 0.3f;
    float waveLength = 12;
    float waveSpeed = 1;
};

}  // namespace sky
