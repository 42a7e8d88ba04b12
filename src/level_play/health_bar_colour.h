// SPDX-License-Identifier: MIT
#pragma once
// Colours the health bar by how full it is (green, amber, red), and flashes the screen's
// edge red whenever the bar drops: the craft has been hit.
#include "platform/scene/behaviour.h"

namespace skylift {

class HealthBarColour : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> bar;   // the clipped sprite whose width is the health
    sky::Ref<sky::SceneObject> flash; // a full-screen sprite, shown fading after each hit
    sky::Color high{0.30f, 0.85f, 0.39f, 1};
    sky::Color mid{1.0f, 0.75f, 0.15f, 1};
    sky::Color low{0.95f, 0.23f, 0.19f, 1};
    float midBelow = 0.6f, lowBelow = 0.3f;
    float flashAlpha = 0.45f;
    float flashSeconds = 0.45f;

    void start() override;
    void update() override;
    // The bar's colour at this much health (0..1).
    sky::Color colourAt(float health) const;

  private:
    float last_ = -1;
    float flashLeft_ = 0;
};

} // namespace skylift
