// SPDX-License-Identifier: MIT
#pragma once
// A heightfield built as the physics builds a terrain's, twice: in a Bullet collision
// world of its own and in the engine's own ray, so that a test or a benchmark can cast
// the same ray at both. Heights (0..1) times the terrain's height, bounded by their own
// extremes, the grid scaled to the terrain's size; the shape sits at the origin.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/heightfield_ray.h"

namespace testsupport {

struct BulletHeightfield {
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btCollisionObject object;
    sky::HeightfieldRay ray;

    BulletHeightfield(int res, const std::vector<float>& heights01, sky::Vec3 size);
};

} // namespace testsupport
