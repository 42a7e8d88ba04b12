// SPDX-License-Identifier: MIT
#include "frontend/effects/assign_layer.h"

#include "platform/engine.h"

namespace skylift {

// Copies the registered layer field to the object once, at start; changing the field later does
// not move the object.
void AssignLayer::start() {
    sceneObject().setLayer(layer);
}

SKY_CLASS(AssignLayer, r) {
    r.field("layer", &AssignLayer::layer);
}

} // namespace skylift
