// SPDX-License-Identifier: MIT
#include "missions/reset_car.h"

#include "platform/engine.h"

namespace skylift {

// Sets the height when the car is disabled, keeping its local x and z, except while the scene
// unloads.
SKY_CLASS(ResetCar, r) {}

void ResetCar::onDisable() {
    if (engine().sceneUnloading()) return;
    sky::Vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x, kHeight, p.z});
}

} // namespace skylift
