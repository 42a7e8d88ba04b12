// SPDX-License-Identifier: MIT
// The terrain's own ray against Bullet's ray test on the same heightfield: the same hits,
// points and normals, on a level's terrain and on the cases where a grid walk goes wrong.
#include <gtest/gtest.h>

#include "support/bullet_heightfield.h"
#include "support/engine_options.h"

#include <memory>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/heightfield_ray.h"
#include "platform/physics/physics.h"
#include "platform/terrain/terrain.h"

using namespace sky;

namespace {

// The heightfield in Bullet and in our own ray, with the check that both see a ray alike.
struct Field : testsupport::BulletHeightfield {
    using BulletHeightfield::BulletHeightfield;

    // The shape sits at the origin, so its frame is the world's.
    void expectSame(Vec3 from, Vec3 to, const std::string& what, float maxFraction = 1) {
        SCOPED_TRACE(what);
        btCollisionWorld::ClosestRayResultCallback bullet(btVector3(from.x, from.y, from.z),
                                                          btVector3(to.x, to.y, to.z));
        bullet.m_closestHitFraction = maxFraction;
        world.rayTest(bullet.m_rayFromWorld, bullet.m_rayToWorld, bullet);
        float fraction = -1;
        Vec3 normal(0);
        const bool ours = ray.cast(from, to, maxFraction, fraction, normal);
        ASSERT_EQ(ours, bullet.hasHit());
        if (!ours) return;
        EXPECT_NEAR(fraction, bullet.m_closestHitFraction, 1e-6f);
        const btVector3& n = bullet.m_hitNormalWorld;
        EXPECT_NEAR(normal.x, n.x(), 1e-5f);
        EXPECT_NEAR(normal.y, n.y(), 1e-5f);
        EXPECT_NEAR(normal.z, n.z(), 1e-5f);
        const Vec3 point = from + (to - from) * fraction;
        const btVector3& p = bullet.m_hitPointWorld;
        EXPECT_LT(glm::length(point - Vec3(p.x(), p.y(), p.z())), 1e-3f);
    }
};

// Small bumpy grid with uneven cells: 8 by 8 cells of 3 by 2 metres, heights 0..10.
std::vector<float> bumps(int res) {
    std::vector<float> h(static_cast<size_t>(res * res));
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            h[static_cast<size_t>(z * res + x)] =
                0.5f + 0.4f * std::sin(static_cast<float>(x) * 1.3f) * std::cos(static_cast<float>(z) * 0.9f);
    return h;
}

TEST(HeightfieldRay, MatchesBulletOnTheCasesAGridWalkGetsWrong) {
    const int res = 9;
    Field f(res, bumps(res), Vec3(24, 10, 16));
    // Local frame: x in [-12, 12], z in [-8, 8] (cells 3 by 2), heights about -4 .. 4.
    const float top = 20, bottom = -20;
    struct Case {
        const char* what;
        Vec3 from, to;
    };
    const float vx = -12 + 3 * 3, vz = -8 + 2 * 5; // a vertex of the grid
    const Case cases[] = {
        {"vertical, inside a cell", {1.1f, top, 0.7f}, {1.1f, bottom, 0.7f}},
        {"vertical, onto a vertex", {vx, top, vz}, {vx, bottom, vz}},
        {"vertical, onto a cell edge", {vx, top, 0.3f}, {vx, bottom, 0.3f}},
        {"vertical, onto the cell's diagonal", {vx + 1.5f, top, vz - 1}, {vx + 1.5f, bottom, vz - 1}},
        {"up from below the ground: the back face", {1.1f, bottom, 0.7f}, {1.1f, top, 0.7f}},
        {"starting below the ground, going down", {1.1f, -5, 0.7f}, {1.1f, bottom, 0.7f}},
        {"along a grid line in x", {-30, 0, vz}, {30, 0, vz}},
        {"along a grid line in z", {vx, 0.5f, -30}, {vx, 0.5f, 30}},
        {"along the cells' diagonals", {-12, 2, 8}, {12, -2, -8}},
        {"through a row of vertices, slanting down", {-12, 6, -8}, {12, -6, 8}},
        {"grazing the top of the field", {-30, 3.9f, 0.1f}, {30, 3.9f, 0.1f}},
        {"outside the grid", {20, 0, 20}, {40, -5, 30}},
        {"above the whole field", {-30, 5, -30}, {30, 5, 30}},
        {"from outside the grid into it", {-40, 8, 0.4f}, {10, -8, 0.4f}},
        {"from inside the grid out of it", {0.5f, -1, 0.5f}, {-40, 2, 12}},
        {"very long, low over the field", {-10, 0.2f, -7}, {10000, 0.2f, 3000}},
        {"very long, from far outside", {-9000, 30, -3000}, {9000, -30, 3000}},
        {"shorter than Bullet's shortest", {1, 0, 1}, {1, -0.00001f, 1}},
    };
    for (const Case& c : cases) {
        f.expectSame(c.from, c.to, c.what);
        f.expectSame(c.to, c.from, std::string(c.what) + ", reversed");
    }
    // A ray that ends on the ground, and one that starts there: Bullet takes neither end
    // as a crossing; a ray half a cell short of a hit it would have found stops short.
    btVector3 ground;
    f.shape->getVertex(3, 5, ground);
    const Vec3 g(ground.x(), ground.y(), ground.z());
    f.expectSame(g + Vec3(0, 10, 0), g, "ending on a vertex");
    f.expectSame(g, g - Vec3(0, 10, 0), "starting on a vertex");
    f.expectSame(g + Vec3(0.4f, 10, 0.3f), g + Vec3(0.4f, -10, 0.3f), "stopping before the hit", 0.3f);
}

TEST(HeightfieldRay, MatchesBulletOnALevelTerrain) {
    Engine engine(testsupport::quietOptions());
    SceneObject& o = engine.createObject("Terrain");
    auto& terrain = o.addBehaviour<Terrain>();
    terrain.source = "terrain/world.r16";
    terrain.resolution = 513;
    terrain.size = Vec3(1450, 90, 1250);
    terrain.awake();
    ASSERT_EQ(terrain.heights().size(), 513u * 513u) << "the level's terrain loads";
    Field f(513, terrain.heights(), terrain.size);
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(-1, 1);
    // The rays the game casts: turrets' and guns' aims across the world, the craft's
    // ground ray, the walkers' short rays down to their feet; and any direction at all.
    for (int i = 0; i < 4000; ++i) {
        const Vec3 at(u(rng) * 760, 45 + u(rng) * 50, u(rng) * 660);
        Vec3 dir(u(rng), u(rng) * 0.3f, u(rng));
        float length = 10000;
        switch (i % 5) {
        case 1:
            length = 120;
            break;
        case 2:
            dir = Vec3(u(rng) * 0.05f, -1, u(rng) * 0.05f);
            length = 300;
            break;
        case 3:
            dir = Vec3(0, -1, 0);
            length = 2.5f;
            break;
        case 4:
            dir = Vec3(u(rng), u(rng), u(rng));
            length = 700;
            break;
        }
        if (glm::length(dir) < 1e-3f) continue;
        f.expectSame(at, at + glm::normalize(dir) * length, "ray " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

// Through the physics: the nearest hit, whether terrain or body, is the one Bullet's own
// test of everything finds (raycastAll still walks the terrain with Bullet).
TEST(HeightfieldRay, PhysicsRaysTakeTheNearerOfTerrainAndBodies) {
    Engine engine(testsupport::quietOptions());
    SceneObject& t = engine.createObject("Terrain");
    t.setLayer(8);
    t.transform().setPosition(Vec3(-40, -3, -30));
    t.transform().setRotation(math::euler(0, 20, 0));
    auto& terrain = t.addBehaviour<Terrain>();
    terrain.size = Vec3(80, 12, 60);
    terrain.setHeights(33, bumps(33));
    t.addBehaviour<TerrainCollider>();
    SceneObject& box = engine.createObject("Box");
    box.transform().setPosition(Vec3(5, 8, 0));
    box.addBehaviour<BoxCollider>().size = Vec3(2, 2, 2);
    Physics& physics = engine.physics();

    struct Case {
        const char* what;
        Vec3 from, dir;
        float reach;
        uint32_t mask;
        const char* expect; // the object hit, or nullptr
    };
    const Case cases[] = {
        {"down onto the ground", {-10, 30, 4}, {0, -1, 0}, 100, kAllLayers, "Terrain"},
        {"down onto the box, above the ground", {5, 30, 0}, {0, -1, 0}, 100, kAllLayers, "Box"},
        {"the box left out by the mask", {5, 30, 0}, {0, -1, 0}, 100, ~1u, "Terrain"},
        {"the ground left out by the mask", {-10, 30, 4}, {0, -1, 0}, 100, 1u, nullptr},
        {"short of the ground", {-10, 30, 4}, {0, -1, 0}, 5, kAllLayers, nullptr},
        {"slanting past the box into the ground",
         {-30, 15, -5},
         {1, -0.4f, 0.2f},
         200,
         kAllLayers,
         "Terrain"},
        {"level, into the box", {-30, 8.5f, 0}, {1, 0, 0}, 200, kAllLayers, "Box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = physics.raycast(c.from, c.dir, hit, c.reach, c.mask);
        ASSERT_EQ(got, c.expect != nullptr);
        auto all = physics.raycastAll(c.from, c.dir, c.reach, c.mask);
        ASSERT_EQ(all.empty(), !got);
        if (!got) continue;
        EXPECT_EQ(hit.sceneObject->name(), c.expect);
        EXPECT_EQ(hit.sceneObject, all.front().sceneObject);
        EXPECT_NEAR(hit.distance, all.front().distance, 1e-3f);
        EXPECT_LT(glm::length(hit.point - all.front().point), 1e-3f);
        EXPECT_LT(glm::length(hit.normal - all.front().normal), 1e-4f);
    }
}

} // namespace
