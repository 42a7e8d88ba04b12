// SPDX-License-Identifier: MIT
#pragma once
// Our vectors and rotations as Bullet's and back, for the physics files alone.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "platform/core/math.h"

namespace sky::physics_detail {

inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 v3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat q4(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

} // namespace sky::physics_detail
