// SPDX-License-Identifier: MIT
#include "missions/keep_straight.h"

#include "platform/engine.h"
#include "platform/traffic/traffic_car.h"

namespace skylift {

// Rebuilds the local rotation from its yaw alone, so angles of (10, 90, 5) become (0, 90, 0).
SKY_CLASS(KeepStraight, r) {
    r.op("Straight", &KeepStraight::Straight);
}

void KeepStraight::awake() {
    if (auto* car = getBehaviour<sky::TrafficCar>())
        car->onPutBack = [this, life = lifeToken()] {
            // The car's callback may outlive this behaviour, so the token is checked before this
            // is used.
            if (life->alive) Straight();
        };
}

void KeepStraight::Straight() {
    transform().setLocalRotation(sky::math::euler(0, transform().localEulerAngles().y, 0));
}

} // namespace skylift
