// SPDX-License-Identifier: MIT
#include "missions/look_at_forward.h"

#include "platform/engine.h"

namespace skylift {

// Steps along its own forward direction, then turns to the target, so the next step heads there;
// without a target it flies straight on.
SKY_CLASS(Look_AtForward, r) {
    r.field("mainTarget", &Look_AtForward::mainTarget);
    r.field("speed", &Look_AtForward::speed);
}

void Look_AtForward::update() {
    sky::Transform& t = transform();
    t.setPosition(t.position() + t.forward() * (speed * engine().time().deltaTime));
    if (mainTarget) t.lookAt(mainTarget->transform());
}

} // namespace skylift
