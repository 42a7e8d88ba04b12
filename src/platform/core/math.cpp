// SPDX-License-Identifier: MIT
#include "platform/core/math.h"

namespace sky::math {

Vec3 eulerAngles(const Quat& qIn) {
    // Matrix of q = Ry * Rx * Rz; read x from the (1,2) element, then y and z.
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q); // column-major: m[col][row]
    float sx = -m[2][1];
    sx = clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap360 = [](float d) {
        d = std::fmod(d, 360.f);
        if (d < 0) d += 360.f;
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalizeSafe(forward);
    if (glm::length(f) < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) == f ? Vec3(0, 1, 0) : Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

} // namespace sky::math
