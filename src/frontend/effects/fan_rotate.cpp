// SPDX-License-Identifier: MIT
#include "frontend/effects/fan_rotate.h"

#include "platform/engine.h"

namespace skylift {

// Scales speed by the frame time: 90 gives a turn of 1.8 in a 0.02 s frame.
void FanRotate::update() {
    float d = static_cast<float>(speed) * engine().time().deltaTime;
    sky::Vec3 e(0);
    // The axis value is used as the vector index, so it must stay 0 to 2.
    e[static_cast<int>(RotateAxis)] = d;
    transform().rotate(e);
}

SKY_CLASS(FanRotate, r) {
    sky::declareEnum<FanRotate::Axis>({"X", "Y", "Z"});
    r.field("RotateAxis", &FanRotate::RotateAxis);
    r.field("speed", &FanRotate::speed);
}

} // namespace skylift
