// SPDX-License-Identifier: MIT
#include "aircraft/controllers/follow_camera_clearance.h"

#include <algorithm>

#include "aircraft/controllers/follow_target_camera.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace m = sky::math;

// Records the camera's scene offset, from which each lateUpdate() rebuilds the wanted place, so
// one frame's pull-in never shortens the next sweep. The sweep's result goes through ease() into
// `clearance`, the share carried from frame to frame.
void FollowCameraClearance::start() {
    offset_ = transform().localPosition();
    started_ = true;
}

// Moving in is immediate, moving out gradual: from 0.4 with 1 allowed, rate 2.5 and dt 0.1 give
// 0.4 + 0.6 * 0.25 = 0.55.
float FollowCameraClearance::ease(float now, float allowed, float rate, float dt) {
    allowed = m::clamp01(allowed);
    if (allowed <= now) return allowed;
    return std::min(allowed, now + (allowed - now) * m::clamp01(rate * dt));
}

void FollowCameraClearance::lateUpdate() {
    if (!started_) return;
    const FollowTargetCamera* rig = Rig.get();
    sky::SceneObject* target = rig ? rig->Target.get() : nullptr;
    sky::Transform* parent = transform().parent();
    if (!target || !parent) {
        transform().setLocalPosition(offset_);
        clearance = 1;
        return;
    }
    // The root is used because the target may be a viewpoint, a child of the craft.
    const sky::Vec3 pivot = target->transform().root().position();
    const sky::Vec3 wanted = parent->transformPoint(offset_);
    const sky::Vec3 way = wanted - pivot;
    const float length = glm::length(way);
    float allowed = 1;
    sky::RaycastHit hit;
    // A camera almost on the pivot leaves no usable direction to sweep, nor a length to divide by.
    if (length > 1e-3f &&
        engine().physics().sphereCast(pivot, Radius, way, hit, length, static_cast<uint32_t>(LayerMask),
                                      sky::QueryTriggers::Ignore)) {
        // Bodies that fly or fall (a pick-up on its way up, a loose crate) only pass by.
        const sky::Rigidbody* body = hit.rigidbody;
        // A stop at 3 m of 10 m allows 0.3.
        if (!body || body->isKinematic()) allowed = hit.distance / length;
    }
    clearance = ease(clearance, allowed, EaseOutRate, engine().time().deltaTime);
    transform().setPosition(pivot + way * clearance);
}

SKY_CLASS(FollowCameraClearance, r) {
    r.field("Rig", &FollowCameraClearance::Rig);
    r.field("Radius", &FollowCameraClearance::Radius);
    r.field("EaseOutRate", &FollowCameraClearance::EaseOutRate);
    r.field("LayerMask", &FollowCameraClearance::LayerMask);
    r.field("clearance", &FollowCameraClearance::clearance);
}
