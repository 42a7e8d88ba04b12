// SPDX-License-Identifier: MIT
#include "aircraft/controllers/speed_field_of_view.h"

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace m = sky::math;

// Eases a camera's field of view towards a goal set by the target's speed. Each lateUpdate() reads
// the rigid body's speed, or takes 0 without one, and moves part of the way to goal(). With the
// defaults, speed 15 gives 60 + 9 * 0.5 = 64.5.
float SpeedFieldOfView::goal(float speed) const {
    return BaseFieldOfView + ExtraFieldOfView * m::clamp01(FullSpeed > 0 ? speed / FullSpeed : 0);
}

void SpeedFieldOfView::lateUpdate() {
    auto* cam = getBehaviour<sky::Camera>();
    if (!cam) return;
    float speed = 0;
    if (Target)
        if (const auto* rb = Target->getBehaviour<sky::Rigidbody>()) speed = glm::length(rb->velocity());
    const float dt = engine().time().deltaTime;
    // The clamp stops a long frame from overshooting the goal.
    cam->fieldOfView = m::lerp(cam->fieldOfView, goal(speed), m::clamp01(Rate * dt));
}

SKY_CLASS(SpeedFieldOfView, r) {
    r.field("Target", &SpeedFieldOfView::Target);
    r.field("BaseFieldOfView", &SpeedFieldOfView::BaseFieldOfView);
    r.field("ExtraFieldOfView", &SpeedFieldOfView::ExtraFieldOfView);
    r.field("FullSpeed", &SpeedFieldOfView::FullSpeed);
    r.field("Rate", &SpeedFieldOfView::Rate);
}
