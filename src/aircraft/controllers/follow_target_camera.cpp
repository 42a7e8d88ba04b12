// SPDX-License-Identifier: MIT
#include "aircraft/controllers/follow_target_camera.h"

#include "aircraft/controllers/player_controller.h"
#include "platform/engine.h"

namespace m = sky::math;

// Moves the rig after Target, which SetPlayer() and DeletePlayer() set and clear; without a target
// the rig stays where it is. Each fixedUpdate() reduces the target's forward direction to a level
// heading, then either jumps to the target or closes part of the gap.
void FollowTargetCamera::SetPlayer(Aerokit::Controllers::PlayerController* player) {
    Target = player ? &player->sceneObject() : nullptr;
}

void FollowTargetCamera::DeletePlayer(Aerokit::Controllers::PlayerController*) {
    Target.reset();
}

void FollowTargetCamera::fixedUpdate() {
    sky::SceneObject* target = Target.get();
    if (!target) return;
    const float dt = engine().time().deltaTime;
    sky::Transform& self = transform();
    const sky::Transform& t = target->transform();

    sky::Vec3 heading = t.forward();
    heading.y = 0;
    heading = m::normalizeSafe(heading);
    // A target pointing straight up or down has no level heading, so world z stands in to give
    // lookRotation() a direction.
    if (heading == sky::Vec3(0)) heading = sky::Vec3(0, 0, 1);

    sky::Vec3 pos = self.position();
    sky::Quat goal = m::lookRotation(heading, sky::Vec3(0, 1, 0));
    // A target put down far off (a level's start, a new craft on its pad) is met there at
    // once, behind it, rather than flown to across the map.
    if (SnapDistance > 0 && glm::length(t.position() - pos) > SnapDistance) {
        self.setPositionAndRotation(t.position(), goal);
        return;
    }
    // With force 5 and dt 0.02 a tenth of the gap closes per step; the clamp prevents overshooting
    // on long steps.
    pos += (t.position() - pos) * m::clamp01(PositionFolowForce * dt);
    sky::Quat rot = glm::slerp(self.rotation(), goal, m::clamp01(RotationFolowForce * dt));
    self.setPositionAndRotation(pos, rot);
}

SKY_CLASS(FollowTargetCamera, r) {
    r.field("Target", &FollowTargetCamera::Target);
    r.field("PositionFolowForce", &FollowTargetCamera::PositionFolowForce);
    r.field("RotationFolowForce", &FollowTargetCamera::RotationFolowForce);
    r.field("SnapDistance", &FollowTargetCamera::SnapDistance);
}
