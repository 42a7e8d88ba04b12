// SPDX-License-Identifier: MIT
#include "platform/navigation/waypoint_path_mover.h"

#include <cmath>

#include "platform/scene/world.h"

namespace sky {

// Carries an object along its points at a steady speed and turns it, by yaw alone, towards the way
// it goes. start() picks the first point to head for; update() then moves towards next_ and picks
// the following point whenever one is reached, so next_ and dir_ hold the patrol's progress
// between frames.
SKY_CLASS(WaypointPathMover, r) {
    r.field("points", &WaypointPathMover::points);
    r.field("speed", &WaypointPathMover::speed);
    r.field("turnSpeed", &WaypointPathMover::turnSpeed);
    r.field("pingPong", &WaypointPathMover::pingPong);
    r.field("paused", &WaypointPathMover::paused);
    r.op("Resume", &WaypointPathMover::Resume);
    r.op("Pause", &WaypointPathMover::Pause);
}

void WaypointPathMover::start() {
    // Begin with the point nearest to where the object stands.
    float best = 1e30f;
    Vec3 at = transform().localPosition();
    for (size_t i = 0; i < points.size(); ++i)
        if (float d = glm::length(points[i] - at); d < best) {
            best = d;
            next_ = static_cast<int>(i);
        }
}

void WaypointPathMover::update() {
    const float dt = world().time().deltaTime;
    if (paused || points.empty() || dt <= 0 || speed <= 0) return;
    const int n = static_cast<int>(points.size());
    // The list is public and may have shrunk since the last frame, so the index is brought back
    // into range before use.
    next_ = std::clamp(next_, 0, n - 1);
    Vec3 at = transform().localPosition();
    float travel = speed * dt;
    Vec3 heading(0);
    // A few corners per frame at most: a patrol is never so fine that one frame skips more.
    for (int guard = 0; guard < 8 && travel > 0; ++guard) {
        Vec3 to = points[static_cast<size_t>(next_)] - at;
        float d = glm::length(to);
        if (d > 1e-5f) heading = to / d;
        if (d > travel) {
            at += heading * travel;
            break;
        }
        // Reaching a corner spends only d: at speed 1.5 and dt 0.02 travel is 0.03, and a corner
        // 0.01 away leaves 0.02 for the next leg.
        at = points[static_cast<size_t>(next_)];
        travel -= d;
        if (n == 1) break;
        if (pingPong) {
            // With 3 points, next_ 2 and dir_ 1 would give 3, so dir_ flips and next_ becomes 1.
            if (next_ + dir_ < 0 || next_ + dir_ >= n) dir_ = -dir_;
            next_ += dir_;
        } else {
            next_ = (next_ + 1) % n;
        }
    }
    transform().setLocalPosition(at);
    Vec2 flat(heading.x, heading.z);
    if (glm::length(flat) > 1e-4f) {
        float yaw = transform().localEulerAngles().y;
        // Zero degrees looks along +z and 90 along +x, hence x before z.
        float want = std::atan2(flat.x, flat.y) * math::kRad2Deg;
        float step = turnSpeed * dt;
        yaw += std::clamp(math::deltaAngle(yaw, want), -step, step);
        transform().setLocalRotation(math::euler(0, yaw, 0));
    }
}

} // namespace sky
