// SPDX-License-Identifier: MIT
#include "frontend/effects/active_collider.h"

#include "platform/engine.h"

namespace skylift {

// Showing the object starts a 2 s timer that activates the "Collider" child; hiding it cancels the
// timer and deactivates the child.
void ActiveCollider::onEnable() {
    invoke("OnCollider", 2.f);
}

void ActiveCollider::onDisable() {
    // A timer left over from a short showing could arm the next one early: shown again after 1.5
    // s, the collider would come on 0.5 s later.
    cancelInvoke("OnCollider");
    if (sky::Transform* c = transform().find("Collider")) c->sceneObject().setActive(false);
}

void ActiveCollider::OnCollider() {
    if (sky::Transform* c = transform().find("Collider")) c->sceneObject().setActive(true);
}

SKY_CLASS(ActiveCollider, r) {
    r.op("OnCollider", &ActiveCollider::OnCollider);
}

} // namespace skylift
