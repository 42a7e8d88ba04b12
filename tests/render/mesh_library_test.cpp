// SPDX-License-Identifier: MIT
// The mesh library's owned meshes: built when asked, handed over once, gone with their owner.
#include <gtest/gtest.h>

#include "platform/render/mesh_library.h"

using namespace sky;

namespace {

// Drives a mesh library through its owned meshes without a window: lazyOwnedMesh or ownedMesh
// registers a mesh under an owner and part number, takeGeometry moves its geometry out, and
// restLazy or releaseOwner lets it go. The tests follow this through a counter bumped inside the
// builders, the entry's version and the ids listed by takeEvicted. The geometry is a plane of six
// indices, matching the count of 6 declared before it is built.
void quad(MeshData& m) {
    makePrimitive("plane", m);
    m.computeBounds();
}

TEST(MeshLibrary, ALazyMeshIsBuiltOnlyWhenTheBackEndFirstTakesIt) {
    MeshLibrary lib("", nullptr);
    int builds = 0;
    int owner = 0;
    const int id = lib.lazyOwnedMesh(&owner, 3, Vec3(-1, 0, -2), Vec3(1, 4, 2), 6, [&](MeshData& m) {
        ++builds;
        quad(m);
    });
    // What the front end culls and counts by is there before any geometry.
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(lib.entry(id).indexCount, 6u);
    // The box from (-1, 0, -2) to (1, 4, 2) has its centre at y = (0 + 4) / 2 = 2 and half extents
    // (1, 2, 2), so the radius is sqrt(1 + 4 + 4) = 3.
    EXPECT_FLOAT_EQ(lib.entry(id).centre.y, 2.f);
    EXPECT_FLOAT_EQ(lib.entry(id).radius, 3.f);
    const uint64_t version = lib.entry(id).version;
    // Same owner and part number, but other bounds, count and builder. Were this empty builder to
    // replace the first, the six indices expected below would be missing.
    EXPECT_EQ(lib.lazyOwnedMesh(&owner, 3, Vec3(0), Vec3(0), 0, [&](MeshData&) { ++builds; }), id)
        << "the same part is the same mesh";

    MeshData first = lib.takeGeometry(id);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(first.indices.size(), 6u);
    EXPECT_TRUE(lib.takeGeometry(id).indices.empty()) << "handed over once, not kept";
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(lib.entry(id).version, version);
}

// A terrain world kept for the next level lets the back end drop the chunks it drew; a
// chunk drawn again is made again, and one never drawn has nothing to drop.
TEST(MeshLibrary, ARestedLazyMeshIsDroppedByTheBackEndAndMadeAgainAtItsNextDraw) {
    MeshLibrary lib("", nullptr);
    int builds = 0;
    int owner = 0, other = 0;
    auto make = [&](MeshData& m) {
        ++builds;
        quad(m);
    };
    const int drawn = lib.lazyOwnedMesh(&owner, 0, Vec3(0), Vec3(1), 6, make);
    const int never = lib.lazyOwnedMesh(&owner, 1, Vec3(0), Vec3(1), 6, make);
    const int others = lib.lazyOwnedMesh(&other, 0, Vec3(0), Vec3(1), 6, make);
    lib.takeGeometry(drawn);
    lib.takeGeometry(others);
    const uint64_t version = lib.entry(drawn).version;
    lib.restLazy(&owner);
    EXPECT_EQ(lib.takeEvicted(), std::vector<int>{drawn}) << "only what the back end holds, of that owner";
    EXPECT_TRUE(lib.takeEvicted().empty()) << "said once";
    EXPECT_GT(lib.entry(drawn).version, version) << "the back end uploads it again at its next draw";
    EXPECT_EQ(lib.takeGeometry(drawn).indices.size(), 6u);
    // One build each for drawn and others, then a second for drawn after its rest; never was not
    // taken, so it adds none.
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(lib.entry(never).indexCount, 6u) << "bounds and size stay for the culling";
    lib.releaseOwner(&other);
    EXPECT_EQ(lib.takeEvicted(), std::vector<int>{others}) << "a released mesh's buffers go too";
}

TEST(MeshLibrary, AReleasedOwnersWaitingGeometryGoesAndItsIdsServeTheNext) {
    MeshLibrary lib("", nullptr);
    int gone = 0, next = 0, builds = 0;
    const int lazy = lib.lazyOwnedMesh(&gone, 0, Vec3(0), Vec3(1), 6, [&](MeshData& m) {
        ++builds;
        quad(m);
    });
    const int built = lib.ownedMesh(&gone, 1, 0, quad);
    EXPECT_FALSE(lib.entry(built).data.indices.empty());
    lib.releaseOwner(&gone);
    EXPECT_FALSE(lib.entry(lazy).build) << "a released world's builder would point at nothing";
    EXPECT_TRUE(lib.entry(built).data.indices.empty()) << "no copy of a world that went stays behind";

    // Read after the release, so the rise checked below has to come from the reuse itself.
    const uint64_t before = lib.entry(lazy).version;
    const int reused = lib.ownedMesh(&next, 0, 0, quad);
    EXPECT_TRUE(reused == lazy || reused == built);
    // Either freed id may come back, and before belongs to lazy alone; for built the check only
    // asks for a version above 0.
    EXPECT_GT(lib.entry(reused).version, reused == lazy ? before : 0u) << "the back end uploads it anew";
    EXPECT_EQ(builds, 0);
}

} // namespace
