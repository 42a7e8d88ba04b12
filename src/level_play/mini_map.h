// SPDX-License-Identifier: MIT
#pragma once
// The minimap: a north-up square around the craft with a marker for every visible map
// icon in range (pick-ups, landing spots). Drawn on the HUD overlay while its object is
// active, so hiding the controls hides it too.
#include "platform/scene/behaviour.h"

namespace skylift {

class MiniMap : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> target;
    // Left, top and side of the square in reference pixels from the window's top-left.
    sky::Vec3 area{24, 70, 200};
    float range = 260; // world units across the square
    sky::Color background{0.06f, 0.12f, 0.16f, 0.72f};

    void onGui() override;
};

} // namespace skylift
