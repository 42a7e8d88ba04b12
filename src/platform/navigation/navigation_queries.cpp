// SPDX-License-Identifier: MIT
// Questions to the built mesh: the nearest point on it, and a path of corners across it.
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_impl.h"

namespace sky {

bool Navigation::samplePosition(Vec3 p, float maxDistance, Vec3& onMesh) {
    if (!ensureBuilt()) return false;
    Impl& m = *impl_;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(m.query->findNearestPoly(&p.x, ext, &m.filter, &ref, out)) || !ref) return false;
    onMesh = Vec3(out[0], out[1], out[2]);
    return glm::length(onMesh - p) <= maxDistance;
}

int Navigation::Impl::plan(const float* from, const float* to, float* corners, int maxCorners,
                           bool& complete) {
    constexpr int kMax = 512;
    complete = false;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query->findNearestPoly(from, extents, &filter, &startRef, start);
    if (!startRef) return 0;
    // A destination off the mesh aims at the mesh point nearest to it, searched ever wider.
    query->findNearestPoly(to, extents, &filter, &endRef, end);
    if (!endRef) {
        // Most often the goal is above the ground (a craft in the air): look straight
        // down first, which is cheap, before searching ever wider round it.
        float down[3] = {extents[0], 256.f, extents[2]};
        query->findNearestPoly(to, down, &filter, &endRef, end);
    }
    for (float grow : {16.f, 128.f, 1024.f}) {
        if (endRef) break;
        float far[3] = {extents[0] * grow, extents[1] * grow, extents[2] * grow};
        query->findNearestPoly(to, far, &filter, &endRef, end);
    }
    if (!endRef) {
        endRef = startRef;
        rcVcopy(end, start);
    }
    dtPolyRef path[kMax];
    int n = 0;
    if (dtStatusFailed(query->findPath(startRef, endRef, start, end, &filter, path, &n, kMax)) || n == 0)
        return 0;
    bool whole = path[n - 1] == endRef;
    if (!whole) query->closestPointOnPoly(path[n - 1], end, end, nullptr);
    int np = 0;
    query->findStraightPath(start, end, path, n, corners, nullptr, nullptr, &np, maxCorners);
    float dx = end[0] - to[0], dy = end[1] - to[1], dz = end[2] - to[2];
    complete = whole && dx * dx + dy * dy + dz * dz < 1.f;
    return np;
}

bool Navigation::calculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool* complete) {
    corners.clear();
    if (!ensureBuilt()) return false;
    float pts[256 * 3];
    bool whole = false;
    int n = impl_->plan(&from.x, &to.x, pts, 256, whole);
    for (int i = 0; i < n; ++i)
        corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    if (complete) *complete = whole;
    return n > 0;
}

} // namespace sky
