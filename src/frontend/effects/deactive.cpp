// SPDX-License-Identifier: MIT
#include "frontend/effects/deactive.h"

#include "platform/engine.h"

namespace skylift {

// Restarts the 3.5 s timer on enable and drops it on disable, so at most one OffThis() is pending.
void Deactive::onEnable() {
    cancelInvoke("OffThis");
    invoke("OffThis", 3.5f);
}

void Deactive::onDisable() {
    cancelInvoke("OffThis");
}

void Deactive::OffThis() {
    sceneObject().setActive(false);
}

SKY_CLASS(Deactive, r) {
    r.op("OffThis", &Deactive::OffThis);
}

} // namespace skylift
