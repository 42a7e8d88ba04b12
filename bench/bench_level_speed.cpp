// SPDX-License-Identifier: MIT
// Levels as the game runs them headless, flown on the frame benchmark's course: the
// headless speed of every level in simulated seconds per wall-clock second, and the frame
// cost of level 1 with 0, 1,000 and 4,000 idle objects added (plain objects with a mesh,
// and objects with a behaviour that does nothing), which must not grow with them. Five
// repetitions each; read the min, median and max rows.
// BM_LevelSpeed reads the level's navigation mesh from a cache folder filled before its
// first repetition (a second play of the level). BM_FirstPlay is a level's first play:
// every repetition is a new engine with an empty cache folder of its own, and its figure
// covers the course's first simulated minute after the climb, while the mesh is read
// from those the build made with the game (the load starts it). BM_FirstPlayBuilt is the
// same without them: the mesh is built while the level runs, as for ground the game was
// not built with.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/bench_flight.h"
#include "level_play/hud_camera.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

constexpr float kFrame = 1.f / 60;

class IdleMarker : public Behaviour {};
SKY_CLASS(IdleMarker, r) {}

// An empty cache folder, removed with the object.
struct CacheFolder {
    std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "skylift-bench-cache-XXXXXX").string();
        if (!::mkdtemp(d.data())) return std::string(":memory:");
        return d;
    }();
    CacheFolder() = default;
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;
    ~CacheFolder() {
        std::error_code ec;
        if (dir != ":memory:") std::filesystem::remove_all(dir, ec);
    }
};

// The warm rows' folder, made on first use and removed at exit.
const std::string& sharedCache() {
    static const CacheFolder folder;
    return folder.dir;
}

EngineOptions opts(const std::string& cacheDir, bool prebuilt = true) {
    EngineOptions o = testsupport::benchOptions("skylift-bench-level-speed");
    o.prebuiltNavMeshes = prebuilt;
    o.cacheDir = cacheDir;
    return o;
}

// Starts the level and flies the course's first two seconds: the climb.
bool startCourse(Engine& e, int level) {
    std::ostream none(nullptr);
    Driver driver(e, none);
    std::istringstream script(skylift::benchFlightScript(level, 0));
    return driver.run(script) == 0;
}

// One simulated second of the course: forward, with a slow turn at its end.
void flySecond(Engine& e, skylift::HudCamera* hud) {
    Input& in = e.input();
    in.setVirtualAxis("Vertical", 1);
    for (int i = 0; i < 60; ++i) {
        in.setVirtualAxis("TurnForce", i >= 45 ? 1.f : 0.f);
        e.frame(kFrame);
    }
    // The countdown never ends a long run.
    if (hud) hud->count = std::max(hud->count, 300.f);
}

void addIdle(Engine& e, int n) {
    SceneObject& root = e.createObject("IdleObjects");
    for (int i = 0; i < n; ++i) {
        SceneObject& o = e.createObject("Idle" + std::to_string(i), &root);
        o.transform().setPosition(
            Vec3(static_cast<float>(i % 64) * 3.f, -50.f, static_cast<float>(i / 64) * 3.f));
        if (i % 2)
            o.addBehaviour<IdleMarker>();
        else
            o.addBehaviour<MeshRenderer>();
    }
}

// Before a level's first warm repetition, one play of it leaves its mesh in the cache.
void warmCache(int level) {
    static bool warmed[11] = {};
    if (warmed[level]) return;
    warmed[level] = true;
    Engine e(opts(sharedCache(), false));
    if (startCourse(e, level)) e.navigation().ensureBuilt();
}

void fly(benchmark::State& state, int level, int idle, bool firstPlay, bool prebuilt = true) {
    std::optional<CacheFolder> fresh;
    if (firstPlay)
        fresh.emplace();
    else
        warmCache(level);
    // A second play reads the mesh its first play left in the cache folder.
    Engine e(firstPlay ? opts(fresh->dir, prebuilt) : opts(sharedCache(), false));
    if (!startCourse(e, level)) {
        state.SkipWithError("the course did not start");
        return;
    }
    addIdle(e, idle);
    SceneObject* ui = e.find("UICamera");
    auto* hud = ui ? ui->getBehaviour<skylift::HudCamera>() : nullptr;
    // A first play is timed from the climb's end, while its mesh is still wanted.
    if (!firstPlay) flySecond(e, hud);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        flySecond(e, hud);
    // Every iteration is one simulated second of 60 frames.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double seconds = static_cast<double>(state.iterations());
    state.counters["sim_s_per_s"] = seconds / wall;
    state.counters["frame_us"] = wall / (seconds * 60) * 1e6;
    state.counters["objects"] = static_cast<double>(e.allObjects().size());
}

void BM_LevelSpeed(benchmark::State& state) {
    fly(state, static_cast<int>(state.range(0)), 0, false);
}
void BM_FirstPlay(benchmark::State& state) {
    fly(state, static_cast<int>(state.range(0)), 0, true);
}
void BM_FirstPlayBuilt(benchmark::State& state) {
    fly(state, static_cast<int>(state.range(0)), 0, true, false);
}
void BM_IdleObjects(benchmark::State& state) {
    fly(state, 1, static_cast<int>(state.range(0)), false);
}

double minOf(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double maxOf(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

// Every row: five repetitions, with their min and max beside the mean and median, in ms.
void repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)
        ->ComputeStatistics("min", minOf)
        ->ComputeStatistics("max", maxOf)
        ->Unit(benchmark::kMillisecond);
}

void eachLevel(benchmark::internal::Benchmark* b) {
    b->ArgName("level")->DenseRange(1, 10);
}

} // namespace

BENCHMARK(BM_LevelSpeed)->Apply(eachLevel)->Apply(repeated)->Iterations(20)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstPlay)->Apply(eachLevel)->Apply(repeated)->Iterations(60)->ReportAggregatesOnly(false);
BENCHMARK(BM_FirstPlayBuilt)->Apply(eachLevel)->Apply(repeated)->Iterations(60)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdleObjects)
    ->ArgName("idle")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(4000)
    ->Apply(repeated)
    ->Iterations(20)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
