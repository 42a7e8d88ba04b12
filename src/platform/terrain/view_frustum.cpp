// SPDX-License-Identifier: MIT
#include "platform/terrain/view_frustum.h"

namespace sky {

// Derives the clip planes of a view-projection by adding each of its first three rows to the
// fourth or subtracting it, and tests boxes and spheres against them. A point is inside a plane
// when its dot product with it is not negative.
ViewFrustum::ViewFrustum(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    for (int i = 0; i < 6; ++i) {
        unit_[i] = planes_[i];
        const float len = glm::length(Vec3(unit_[i]));
        // A plane without a direction stays undivided, which avoids dividing by zero.
        if (len > 0) unit_[i] /= len;
    }
}

bool ViewFrustum::sphereVisible(Vec3 c, float r) const {
    for (const Vec4& p : unit_)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool ViewFrustum::boxVisible(Vec3 mn, Vec3 mx) const {
    for (const Vec4& p : planes_) {
        // The corner farthest along the plane's normal: if even it is behind, all are.
        Vec3 c(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < 0) return false;
    }
    return true;
}

} // namespace sky
