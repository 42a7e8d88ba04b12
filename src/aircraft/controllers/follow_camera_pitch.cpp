// SPDX-License-Identifier: MIT
#include "aircraft/controllers/follow_camera_pitch.h"

#include "aircraft/controllers/follow_target_camera.h"
#include "platform/engine.h"

namespace m = sky::math;

// Keeps the pitch as a signed angle and eases it towards goalPitch() in each lateUpdate(), leaving
// the camera's other two angles alone. Angles above 180 become negative, 350 turning into -10, so
// a blend towards 30 climbs 40 degrees instead of falling 320.
void FollowCameraPitch::start() {
    pitch_ = transform().localEulerAngles().x;
    if (pitch_ > 180) pitch_ -= 360;
}

float FollowCameraPitch::goalPitch() const {
    const FollowTargetCamera* rig = Rig.get();
    const sky::SceneObject* target = rig ? rig->Target.get() : nullptr;
    // A viewpoint is a child of what it looks after; the craft itself is a root.
    if (!target || !target->transform().parent()) return BasePitch;
    float p = target->transform().localEulerAngles().x;
    if (p > 180) p -= 360;
    return p;
}

void FollowCameraPitch::lateUpdate() {
    const float dt = engine().time().deltaTime;
    // The clamp stops a long frame from overshooting the goal.
    pitch_ = m::lerp(pitch_, goalPitch(), m::clamp01(PitchFollowRate * dt));
    sky::Vec3 e = transform().localEulerAngles();
    transform().setLocalEulerAngles(sky::Vec3(pitch_, e.y, e.z));
}

SKY_CLASS(FollowCameraPitch, r) {
    r.field("Rig", &FollowCameraPitch::Rig);
    r.field("BasePitch", &FollowCameraPitch::BasePitch);
    r.field("PitchFollowRate", &FollowCameraPitch::PitchFollowRate);
}
