// SPDX-License-Identifier: MIT
#include "support/bullet_heightfield.h"

#include <algorithm>

namespace testsupport {

// Scales the heights by size.y into the member array, which Bullet's shape reads in place, then
// builds the ray from the same array, bounds and scaling. The array must therefore stay unresized
// afterwards.
BulletHeightfield::BulletHeightfield(int res, const std::vector<float>& heights01, sky::Vec3 size) {
    heights.resize(heights01.size());
    float lo = 1e30f, hi = -1e30f;
    for (size_t i = 0; i < heights.size(); ++i) {
        heights[i] = heights01[i] * size.y;
        lo = std::min(lo, heights[i]);
        hi = std::max(hi, heights[i]);
    }
    // Flat ground would give bounds of no thickness.
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;
    shape = std::make_unique<btHeightfieldTerrainShape>(res, res, heights.data(), 1.f, lo, hi, 1, PHY_FLOAT,
                                                        false);
    // res samples span res - 1 cells: 5 samples over 100 units lie 25 apart.
    const float cell = 1.f / static_cast<float>(res - 1);
    shape->setLocalScaling(btVector3(size.x * cell, 1, size.z * cell));
    object.setCollisionShape(shape.get());
    world.addCollisionObject(&object);
    const btVector3& s = shape->getLocalScaling();
    ray.build(heights.data(), res, res, lo, hi, sky::Vec3(s.x(), s.y(), s.z()));
}

} // namespace testsupport
