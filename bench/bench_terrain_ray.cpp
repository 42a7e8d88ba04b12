// SPDX-License-Identifier: MIT
// Rays against the levels' terrain (the 513 x 513 world heightfield): the engine's own
// walk of the heightfield beside Bullet's ray test of the same shape, for the rays the
// game casts: a turret's aim across the world, a gun's 120 m aim, the craft's 300 m ray
// to the ground and a walker's short ray to its feet. Time per ray; 1,000 rays a round.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/heightfield_ray.h"
#include "platform/terrain/terrain.h"
#include "support/bullet_heightfield.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

struct Ray {
    Vec3 from, to;
};

enum Kind { kTurretAim, kGunAim, kGroundRay, kFootRay };

// The world's heightfield as the physics builds it, in Bullet and in our own ray.
struct World {
    std::unique_ptr<testsupport::BulletHeightfield> field;
    bool ok = false;

    World() {
        EngineOptions o = testsupport::benchOptions("skylift-bench-terrain-ray");
        Engine engine(o);
        auto& terrain = engine.createObject("Terrain").addBehaviour<Terrain>();
        terrain.source = "terrain/world.r16";
        terrain.resolution = 513;
        terrain.size = Vec3(1450, 90, 1250);
        terrain.awake();
        const int res = terrain.resolution;
        if (terrain.heights().size() != static_cast<size_t>(res * res)) return;
        field = std::make_unique<testsupport::BulletHeightfield>(res, terrain.heights(), terrain.size);
        ok = true;
    }
};

World& world() {
    static World w;
    return w;
}

// Rays over the middle of the world, seeded: the same for both.
std::vector<Ray> rays(Kind kind) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Ray> out;
    for (int i = 0; i < 1000; ++i) {
        const Vec3 at(u(rng) * 600, 0, u(rng) * 500);
        Vec3 flat = glm::normalize(Vec3(u(rng), 0, u(rng)) + Vec3(1e-3f, 0, 0));
        switch (kind) {
        case kTurretAim: // from a turret's head, level, the launcher's full reach
            out.push_back({at + Vec3(0, 15, 0), at + Vec3(0, 15, 0) + flat * 10000.f});
            break;
        case kGunAim: // from the craft, slanting down
            out.push_back(
                {at + Vec3(0, 60, 0), at + Vec3(0, 60, 0) + glm::normalize(flat - Vec3(0, 0.3f, 0)) * 120.f});
            break;
        case kGroundRay:
            out.push_back({at + Vec3(0, 80, 0), at + Vec3(0, -220, 0)});
            break;
        case kFootRay:
            out.push_back({at + Vec3(0, 60, 0), at + Vec3(0, 57.5f, 0)});
            break;
        }
    }
    // Feet stand on the ground: move the foot rays onto it.
    if (kind == kFootRay)
        for (Ray& r : out) {
            btCollisionWorld::ClosestRayResultCallback cb(btVector3(r.from.x, 200, r.from.z),
                                                          btVector3(r.from.x, -200, r.from.z));
            world().field->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            const float y = cb.hasHit() ? cb.m_hitPointWorld.y() : 0;
            r.from.y = y + 1.2f;
            r.to.y = y - 1.2f;
        }
    return out;
}

void BM_TerrainRay_Ours(benchmark::State& state) {
    World& w = world();
    if (!w.ok) return state.SkipWithError("no terrain");
    const auto list = rays(static_cast<Kind>(state.range(0)));
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            float fraction;
            Vec3 normal;
            hits += w.field->ray.cast(r.from, r.to, 1.f, fraction, normal);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * list.size());
}

void BM_TerrainRay_Bullet(benchmark::State& state) {
    World& w = world();
    if (!w.ok) return state.SkipWithError("no terrain");
    const auto list = rays(static_cast<Kind>(state.range(0)));
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            btCollisionWorld::ClosestRayResultCallback cb(btVector3(r.from.x, r.from.y, r.from.z),
                                                          btVector3(r.to.x, r.to.y, r.to.z));
            w.field->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            hits += cb.hasHit();
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * list.size());
}

void kinds(benchmark::internal::Benchmark* b) {
    b->ArgName("ray");
    for (int k : {kTurretAim, kGunAim, kGroundRay, kFootRay})
        b->Arg(k);
    b->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_TerrainRay_Ours)->Apply(kinds);
BENCHMARK(BM_TerrainRay_Bullet)->Apply(kinds);

BENCHMARK_MAIN();
