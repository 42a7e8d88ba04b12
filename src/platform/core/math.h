// SPDX-License-Identifier: MIT
#pragma once
// The engine's vector types. x right, y up, z forward; angles in degrees; Euler angles
// apply z, then x, then y. Only the renderer converts to OpenGL's convention.
#define GLM_FORCE_XYZW_ONLY
#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <limits>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    bool operator==(const Color&) const = default;
    Vec4 vec() const { return {r, g, b, a}; }
};

namespace math {
constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline float clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float clamp01(float v) {
    return clamp(v, 0.f, 1.f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float moveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Counters that a save file, a reward or a script can push to the ends of the range
// stop there instead of wrapping round.
inline int addSaturated(int a, int b) {
    int r = 0;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
// Wraps an angle to (-180, 180].
inline float wrapAngle(float a) {
    a = std::fmod(a, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a <= -180.f) a += 360.f;
    return a;
}
inline float deltaAngle(float cur, float target) {
    return wrapAngle(target - cur);
}

// Euler (degrees, applied z then x then y) to quaternion: q = qy * qx * qz.
inline Quat euler(Vec3 deg) {
    Quat qx = glm::angleAxis(deg.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(deg.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(deg.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}
inline Quat euler(float x, float y, float z) {
    return euler(Vec3(x, y, z));
}
// Quaternion to Euler degrees in [0, 360), the inverse of euler().
Vec3 eulerAngles(const Quat& q);
inline Quat angleAxis(float deg, Vec3 axis) {
    return glm::angleAxis(deg * kDeg2Rad, glm::normalize(axis));
}
// Rotation whose forward (+z) is `forward` and whose up is as near `up` as it can be.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// A linear blend of two rotations, renormalised, the shorter way round: q and -q are the
// same rotation, and blending towards the one on the far side would swing almost a full
// turn to arrive where a few degrees would have done.
inline Quat blendRotation(const Quat& from, Quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;
    const Quat q = glm::lerp(from, to, t);
    const float l = glm::length(q);
    return l > 1e-6f ? q / l : to;
}
inline float length(Vec3 v) {
    return glm::length(v);
}
inline float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}
inline Vec3 normalizeSafe(Vec3 v) {
    float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec3(0);
}
} // namespace math
} // namespace sky
