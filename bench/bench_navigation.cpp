// SPDX-License-Identifier: MIT
// Navigation over the game's world: a 1350 x 1150 terrain with buildings on it. The mesh
// build time, and path queries (p50, p99) through Navigation beside plain Detour calls
// on the same mesh and the same point pairs.
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "level_play/game_layers.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_impl.h"
#include "platform/physics/physics.h"
#include "platform/terrain/terrain.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

constexpr int kRes = 513;
const Vec3 kSize(1350, 60, 1150);
const Vec3 kOrigin(-200, -10, -500);
constexpr int kQueries = 1000;

EngineOptions opts() {
    EngineOptions o = testsupport::benchOptions("skylift-bench-navigation");
    return o;
}

// Hills, a valley and flat patches; 150 buildings scattered over them.
void buildWorld(Engine& e) {
    SceneObject& t = e.createObject("terrain");
    t.setLayer(skylift::layers::Ground);
    t.transform().setPosition(kOrigin);
    auto& terrain = t.addBehaviour<Terrain>();
    terrain.size = kSize;
    std::vector<float> h(static_cast<size_t>(kRes) * kRes);
    for (int z = 0; z < kRes; ++z)
        for (int x = 0; x < kRes; ++x) {
            float fx = static_cast<float>(x), fz = static_cast<float>(z);
            h[static_cast<size_t>(z * kRes + x)] = 0.35f +
                                                   0.2f * std::sin(fx * 0.021f) * std::cos(fz * 0.017f) +
                                                   0.05f * std::sin((fx + fz) * 0.09f);
        }
    terrain.setHeights(kRes, h);
    t.addBehaviour<TerrainCollider>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(kOrigin.x + 20, kOrigin.x + kSize.x - 20),
        uz(kOrigin.z + 20, kOrigin.z + kSize.z - 20);
    for (int i = 0; i < 150; ++i) {
        SceneObject& b = e.createObject("building");
        float x = ux(rng), z = uz(rng);
        b.transform().setPosition(Vec3(x, terrain.sampleHeight(Vec3(x, 0, z)) + 4, z));
        b.addBehaviour<BoxCollider>().size =
            Vec3(8 + static_cast<float>(i % 5) * 3, 10, 8 + static_cast<float>(i % 3) * 4);
    }
}

void BM_NavMeshBuild_World(benchmark::State& state) {
    Engine e(opts());
    buildWorld(e);
    NavSettings s;
    s.cellSize = static_cast<float>(state.range(0)) / 100.f;
    e.navigation().setSettings(s);
    for (auto _ : state) {
        e.navigation().invalidate();
        if (!e.navigation().ensureBuilt()) state.SkipWithError("no mesh");
    }
    state.counters["tiles"] = e.navigation().tileCount();
}
// Cell size in centimetres: the scene default 0.5 m and a coarser 1 m.
BENCHMARK(BM_NavMeshBuild_World)->Arg(50)->Arg(100)->Iterations(2)->Unit(benchmark::kMillisecond);

struct Fixture {
    Engine engine{opts()};
    std::vector<std::pair<Vec3, Vec3>> pairs;
    Fixture() {
        buildWorld(engine);
        engine.navigation().ensureBuilt();
        auto& m = engine.navigation().impl();
        auto frand = [] {
            static std::mt19937 r(3);
            return std::uniform_real_distribution<float>(0, 1)(r);
        };
        for (int i = 0; i < kQueries; ++i) {
            dtPolyRef ra, rb;
            float a[3], b[3];
            m.query->findRandomPoint(&m.filter, frand, &ra, a);
            // Paths of up to a few hundred metres, the range of a chaser or a turret's crew.
            float near = 50 + 250 * frand();
            m.query->findRandomPointAroundCircle(ra, a, near, &m.filter, frand, &rb, b);
            pairs.push_back({Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2])});
        }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

double percentile(std::vector<double>& v, int pct) {
    std::sort(v.begin(), v.end());
    return v[v.size() * static_cast<size_t>(pct) / 100];
}

// Each pair is asked of Navigation and then of plain Detour calls on the same mesh, one
// after the other, so that both see the same machine load.
void BM_PathQuery_Interleaved(benchmark::State& state) {
    Fixture& f = fixture();
    auto& m = f.engine.navigation().impl();
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    q->init(m.mesh, 4096);
    std::vector<Vec3> corners;
    corners.reserve(256);
    std::vector<double> ours, raw;
    dtPolyRef path[512];
    float straight[256 * 3];
    auto micros = [](auto d) { return std::chrono::duration<double, std::micro>(d).count(); };
    for (auto _ : state) {
        for (size_t i = 0; i < f.pairs.size(); ++i) {
            // Plain references, not a structured binding: clang 14 cannot capture those.
            const auto& a = f.pairs[i].first;
            const auto& b = f.pairs[i].second;
            auto askOurs = [&] {
                auto t0 = std::chrono::steady_clock::now();
                f.engine.navigation().calculatePath(a, b, corners);
                ours.push_back(micros(std::chrono::steady_clock::now() - t0));
                benchmark::DoNotOptimize(corners.data());
            };
            auto askRaw = [&] {
                auto t0 = std::chrono::steady_clock::now();
                dtPolyRef ra = 0, rb = 0;
                float pa[3], pb[3];
                q->findNearestPoly(&a.x, m.extents, &m.filter, &ra, pa);
                q->findNearestPoly(&b.x, m.extents, &m.filter, &rb, pb);
                int n = 0, ns = 0;
                q->findPath(ra, rb, pa, pb, &m.filter, path, &n, 512);
                if (n) q->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, 256);
                raw.push_back(micros(std::chrono::steady_clock::now() - t0));
                benchmark::DoNotOptimize(straight);
            };
            // Whoever goes second finds the pair's polygons in the cache: take turns.
            if (i % 2 == 0) {
                askOurs();
                askRaw();
            } else {
                askRaw();
                askOurs();
            }
        }
    }
    state.counters["ours_p50_us"] = percentile(ours, 50);
    state.counters["ours_p99_us"] = percentile(ours, 99);
    state.counters["raw_p50_us"] = percentile(raw, 50);
    state.counters["raw_p99_us"] = percentile(raw, 99);
    dtFreeNavMeshQuery(q);
}
BENCHMARK(BM_PathQuery_Interleaved)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
