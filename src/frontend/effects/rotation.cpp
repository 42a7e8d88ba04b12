// SPDX-License-Identifier: MIT
#include "frontend/effects/rotation.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Turns the object by 5 about z, then starts one linear tween to -15000, paced by speed and not by
// a set time.
void Rotation::start() {
    transform().rotate(Vec3(0, 0, 5));
    engine().tweens().rotateTo(sceneObject(), {{"z", -15000.f}, {"speed", 20.f}, {"easeType", "linear"}});
}

SKY_CLASS(Rotation, r) {}

} // namespace skylift
