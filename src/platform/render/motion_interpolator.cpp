// SPDX-License-Identifier: MIT
#include "platform/render/motion_interpolator.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/draw/draw_lists.h"
#include "platform/scene/world.h"

namespace sky {

// Remembers the poses of the last two physics steps and blends them into a matrix that carries the
// object from its current pose to one in between. recordStep() has to run after each step, because
// correction() reads only the recorded poses, not the transform. Enabling drops the history, so
// the first step afterwards is not blended with an old pose.
void MotionInterpolator::onEnable() {
    primed_ = false;
    world().service<DrawLists>().track(Drawable::Interpolated, this, true);
}
void MotionInterpolator::onDisable() {
    world().service<DrawLists>().track(Drawable::Interpolated, this, false);
}

void MotionInterpolator::recordStep() {
    const Vec3 p = transform().position();
    const Quat q = transform().rotation();
    // With the default 12, a step of 15 units makes both poses equal, so any alpha draws the new
    // place; a step of 5 is blended.
    if (!primed_ || glm::length(p - curPos_) > snapDistance) {
        prevPos_ = p;
        prevRot_ = q;
    } else {
        prevPos_ = curPos_;
        prevRot_ = curRot_;
    }
    curPos_ = p;
    curRot_ = q;
    primed_ = true;
}

Mat4 MotionInterpolator::correction(float alpha) const {
    if (!primed_) return Mat4(1);
    const Vec3 p = glm::mix(prevPos_, curPos_, alpha);
    const Quat q = glm::slerp(prevRot_, curRot_, alpha);
    const Mat4 drawn = glm::translate(Mat4(1), p) * glm::mat4_cast(q);
    const Mat4 now = glm::translate(Mat4(1), curPos_) * glm::mat4_cast(curRot_);
    // Undoes the current pose, then applies the blended one: after an unturned move from x = 2 to
    // x = 4, alpha 0.5 gives a shift of -1.
    return drawn * glm::inverse(now);
}

SKY_CLASS(MotionInterpolator, r) {
    r.field("snapDistance", &MotionInterpolator::snapDistance);
}

} // namespace sky
