// SPDX-License-Identifier: MIT
#pragma once
// A directional sun or a point light. Switch with the behaviour's enabled flag, dim with
// intensity.
#include "platform/scene/behaviour.h"

namespace sky {

enum class LightType { Directional, Point };

class Light : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10; // point lights: no light beyond it
    bool reusable() const override { return true; }
};

} // namespace sky
