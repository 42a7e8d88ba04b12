#include "missions/keep_straight.h"

#include "platform/engine.h"

namespace skylift {

SKY_CLASS(KeepStraight, r) { r.op("Straight", &KeepStraight::Straight); }

void KeepStraight::Straight() {
    transform().setLocalRotation(sky::math::euler(0, transform().localEulerAngles().y, 0));
}

}  // namespace skylift
