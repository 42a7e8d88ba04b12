// SPDX-License-Identifier: MIT
#include "platform/physics/heightfield_ray.h"

#include "platform/physics/bullet_convert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sky {

namespace {

using physics_detail::bt;
using physics_detail::v3;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Bullet's ray against one triangle, step for step in the same arithmetic, so that the
// fraction and normal come out as Bullet's: the segment must cross the triangle's plane,
// and the crossing must lie inside the triangle give or take Bullet's edge tolerance.
bool triangleHit(const btVector3& from, const btVector3& to, const btVector3& v0, const btVector3& v1,
                 const btVector3& v2, float& best, btVector3& normal) {
    const btVector3 v10 = v1 - v0;
    const btVector3 v20 = v2 - v0;
    btVector3 n = v10.cross(v20);
    const btScalar dist = v0.dot(n);
    btScalar distA = n.dot(from);
    distA -= dist;
    btScalar distB = n.dot(to);
    distB -= dist;
    if (distA * distB >= btScalar(0)) return false;
    const btScalar projLength = distA - distB;
    const btScalar distance = distA / projLength;
    if (!(distance < best)) return false;
    btScalar tolerance = n.length2();
    tolerance *= btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0p = v0 - point;
    const btVector3 v1p = v1 - point;
    if (v0p.cross(v1p).dot(n) < tolerance) return false;
    const btVector3 v2p = v2 - point;
    if (v1p.cross(v2p).dot(n) < tolerance) return false;
    if (v2p.cross(v0p).dot(n) < tolerance) return false;
    n.normalize();
    normal = distA <= btScalar(0) ? -n : n;
    best = distance;
    return true;
}

// Visits, in order along the segment, the squares of side `side` of a grid that the
// line x(t) = x0 + dx t, z(t) = z0 + dz t crosses for t in [t0, t1], keeping to squares
// [ix0, ix1) by [iz0, iz1). visit(ix, iz, tIn, tOut) returns false to stop the walk.
template <class Visit>
bool walkSquares(float x0, float z0, float dx, float dz, float t0, float t1, float side, int ix0, int ix1,
                 int iz0, int iz1, Visit&& visit) {
    if (ix0 >= ix1 || iz0 >= iz1) return true;
    int ix = std::clamp(static_cast<int>(std::floor((x0 + dx * t0) / side)), ix0, ix1 - 1);
    int iz = std::clamp(static_cast<int>(std::floor((z0 + dz * t0) / side)), iz0, iz1 - 1);
    const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
    // Where the line leaves the current square across x and across z.
    auto exitX = [&](int i) {
        return dx == 0 ? kInf : (static_cast<float>(dx > 0 ? i + 1 : i) * side - x0) / dx;
    };
    auto exitZ = [&](int i) {
        return dz == 0 ? kInf : (static_cast<float>(dz > 0 ? i + 1 : i) * side - z0) / dz;
    };
    float nextX = exitX(ix), nextZ = exitZ(iz);
    float t = t0;
    for (;;) {
        const float out = std::min({nextX, nextZ, t1});
        if (!visit(ix, iz, t, std::max(out, t))) return false;
        if (out >= t1) return true;
        if (nextX <= nextZ) {
            ix += stepX;
            if (ix < ix0 || ix >= ix1) return true;
            nextX = exitX(ix);
        } else {
            iz += stepZ;
            if (iz < iz0 || iz >= iz1) return true;
            nextZ = exitZ(iz);
        }
        t = std::max(t, out);
    }
}

// The part [t0, t1] of the segment with a(t) = a0 + da t between lo and hi.
bool clipSlab(float a0, float da, float lo, float hi, float& t0, float& t1) {
    if (da == 0) return a0 >= lo && a0 <= hi;
    float ta = (lo - a0) / da, tb = (hi - a0) / da;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    return t0 <= t1;
}

} // namespace

void HeightfieldRay::build(const float* heights, int width, int length, float minHeight, float maxHeight,
                           Vec3 scaling) {
    heights_ = nullptr;
    blocks_.clear();
    if (!heights || width < 2 || length < 2) return;
    heights_ = heights;
    width_ = width;
    length_ = length;
    cellsX_ = width - 1;
    cellsZ_ = length - 1;
    scaling_ = scaling;
    // As Bullet centres the shape: half way between the bounds it was given.
    originY_ = btScalar(0.5) * (minHeight + maxHeight);
    blocksX_ = (cellsX_ + kBlock - 1) / kBlock;
    blocksZ_ = (cellsZ_ + kBlock - 1) / kBlock;
    blocks_.assign(static_cast<size_t>(blocksX_) * static_cast<size_t>(blocksZ_), Range{kInf, -kInf});
    bounds_ = {kInf, -kInf};
    for (int z = 0; z < length; ++z)
        for (int x = 0; x < width; ++x) {
            const float y = localHeight(x, z);
            bounds_.lo = std::min(bounds_.lo, y);
            bounds_.hi = std::max(bounds_.hi, y);
            // A sample on a block's edge belongs to the blocks on both sides.
            for (int bz = std::max(0, (z - 1) / kBlock); bz <= std::min(blocksZ_ - 1, z / kBlock); ++bz)
                for (int bx = std::max(0, (x - 1) / kBlock); bx <= std::min(blocksX_ - 1, x / kBlock); ++bx) {
                    Range& r = blocks_[static_cast<size_t>(bz * blocksX_ + bx)];
                    r.lo = std::min(r.lo, y);
                    r.hi = std::max(r.hi, y);
                }
        }
}

float HeightfieldRay::localHeight(int x, int z) const {
    const float h = heights_[static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    return (h - originY_) * scaling_.y;
}

// Bullet's vertex of the grid: the grid centred on the shape's origin, then scaled.
Vec3 HeightfieldRay::vertex(int x, int z) const {
    btVector3 v((-static_cast<btScalar>(cellsX_) / btScalar(2)) + static_cast<btScalar>(x),
                heights_[static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x)] -
                    originY_,
                (-static_cast<btScalar>(cellsZ_) / btScalar(2)) + static_cast<btScalar>(z));
    v *= bt(scaling_);
    return v3(v);
}

bool HeightfieldRay::cast(Vec3 fromV, Vec3 toV, float maxFraction, float& fraction, Vec3& normal) const {
    if (!heights_) return false;
    const btVector3 from = bt(fromV), to = bt(toV);
    // The segment in grid units, where sample (x, z) sits at (x, z).
    const btVector3 origin(static_cast<btScalar>(cellsX_) / 2, originY_, static_cast<btScalar>(cellsZ_) / 2);
    const btVector3 begin = from / bt(scaling_) + origin;
    const btVector3 end = to / bt(scaling_) + origin;
    // Bullet takes a segment this short to hit nothing.
    if (begin.distance(end) < btScalar(0.0001)) return false;
    const float gx = begin.x(), gz = begin.z(), gdx = end.x() - begin.x(), gdz = end.z() - begin.z();
    const float y0 = from.y(), dy = to.y() - from.y();
    // Bullet's edge tolerance lets a hit stray a hair outside its cell; the margins keep
    // such cells in.
    const float margin =
        1e-3f * (std::fabs(scaling_.x) + std::fabs(scaling_.z) + (bounds_.hi - bounds_.lo)) + 1e-6f;
    const float edge = 1e-3f;
    float t0 = 0, t1 = std::min(1.f, maxFraction);
    if (!(t1 > 0)) return false;
    if (!clipSlab(gx, gdx, -edge, static_cast<float>(cellsX_) + edge, t0, t1) ||
        !clipSlab(gz, gdz, -edge, static_cast<float>(cellsZ_) + edge, t0, t1) ||
        !clipSlab(y0, dy, bounds_.lo - margin, bounds_.hi + margin, t0, t1))
        return false;

    auto overlaps = [&](float ta, float tb, const Range& r) {
        const float ya = y0 + dy * ta, yb = y0 + dy * tb;
        return std::max(ya, yb) >= r.lo - margin && std::min(ya, yb) <= r.hi + margin;
    };
    // Cells come in order along the segment, so once one holds a hit, a later one can only
    // hold a nearer one within Bullet's tolerance: the walk goes a hair past the hit.
    const float flat = std::sqrt(gdx * gdx + gdz * gdz);
    const float slack = flat > 0 ? 0.01f / flat : kInf;
    float best = maxFraction;
    bool found = false;
    btVector3 hitNormal;
    auto done = [&](float tIn) { return found && tIn > best + slack; };

    auto cell = [&](int x, int z, float ta, float tb) {
        if (done(ta)) return false;
        const float h00 = localHeight(x, z), h10 = localHeight(x + 1, z);
        const float h01 = localHeight(x, z + 1), h11 = localHeight(x + 1, z + 1);
        if (!overlaps(ta, tb, Range{std::min({h00, h10, h01, h11}), std::max({h00, h10, h01, h11})}))
            return true;
        const btVector3 a = bt(vertex(x, z)), b = bt(vertex(x + 1, z));
        const btVector3 c = bt(vertex(x, z + 1)), d = bt(vertex(x + 1, z + 1));
        // Bullet's split of a cell: (x, z) (x, z+1) (x+1, z), then (x+1, z) (x, z+1) (x+1, z+1).
        if (triangleHit(from, to, a, c, b, best, hitNormal)) found = true;
        if (triangleHit(from, to, b, c, d, best, hitNormal)) found = true;
        return true;
    };
    auto block = [&](int bx, int bz, float ta, float tb) {
        if (done(ta)) return false;
        if (!overlaps(ta, tb, blocks_[static_cast<size_t>(bz * blocksX_ + bx)])) return true;
        return walkSquares(gx, gz, gdx, gdz, ta, tb, 1.f, bx * kBlock, std::min(cellsX_, (bx + 1) * kBlock),
                           bz * kBlock, std::min(cellsZ_, (bz + 1) * kBlock), cell);
    };
    walkSquares(gx, gz, gdx, gdz, t0, t1, static_cast<float>(kBlock), 0, blocksX_, 0, blocksZ_, block);
    if (!found) return false;
    fraction = best;
    normal = v3(hitNormal);
    return true;
}

} // namespace sky
