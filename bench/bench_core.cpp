// SPDX-License-Identifier: MIT
// The engine core's costs: frame steps, tweens, timed calls, scene loading, saves.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scheduler.h"
#include "platform/tween/tweens.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

// Serves two benchmarks: its update reads the clock and writes a transform, as a typical small
// behaviour does, and Fire is the target of the timed calls.
class Spinner : public Behaviour {
  public:
    float speed = 90;
    int fired = 0;
    void update() override { transform().rotate({0, speed * engine().time().deltaTime, 0}); }
    void Fire() { ++fired; }
};
// The strings registered here are the ones used further down: "speed" in the scene's JSON and
// "Fire" in invoke.
SKY_CLASS(Spinner, r) {
    r.field("speed", &Spinner::speed);
    r.op("Fire", &Spinner::Fire);
}

// A frame step that does next to nothing: what is left is the engine's dispatch.
class Counter : public Behaviour {
  public:
    int frames = 0;
    void update() override { ++frames; }
};
SKY_CLASS(Counter, r) {}

// A behaviour with no steps of its own, as most scene decorations are.
class Marker : public Behaviour {
  public:
    int value = 0;
    std::string label;
};
// The scene loading benchmark fills both fields on each child, one number and one string.
SKY_CLASS(Marker, r) {
    r.field("value", &Marker::value);
    r.field("label", &Marker::label);
}

EngineOptions quiet() {
    EngineOptions o = testsupport::benchOptions("skylift-bench-core");
    return o;
}

// The services' own share of a frame, to read the next figure against.
void BM_EmptyFrame(benchmark::State& state) {
    // Ten frames run before the clock in each frame benchmark, so that first-frame work is left
    // out.
    Engine engine(quiet());
    for (int i = 0; i < 10; ++i)
        engine.frame(1.f / 60);
    for (auto _ : state)
        engine.frame(1.f / 60);
    state.SetLabel("one headless frame, no objects");
}
BENCHMARK(BM_EmptyFrame);

// Subtract the empty frame's time and divide by 1000 for the cost of one behaviour that turns its
// transform.
void BM_FrameStepPer1000Behaviours(benchmark::State& state) {
    Engine engine(quiet());
    for (int i = 0; i < 1000; ++i)
        engine.createObject("o" + std::to_string(i)).addBehaviour<Spinner>();
    for (int i = 0; i < 10; ++i)
        engine.frame(1.f / 60);
    for (auto _ : state)
        engine.frame(1.f / 60);
    state.SetLabel("one headless frame, 1000 active behaviours");
}
BENCHMARK(BM_FrameStepPer1000Behaviours);

// Same set-up as the Spinner benchmark; the gap between the two is the price of the transform
// work, not of calling update.
void BM_FrameDispatchPer1000Behaviours(benchmark::State& state) {
    Engine engine(quiet());
    for (int i = 0; i < 1000; ++i)
        engine.createObject("o" + std::to_string(i)).addBehaviour<Counter>();
    for (int i = 0; i < 10; ++i)
        engine.frame(1.f / 60);
    for (auto _ : state)
        engine.frame(1.f / 60);
    state.SetLabel("one headless frame, 1000 behaviours with a trivial step");
}
BENCHMARK(BM_FrameDispatchPer1000Behaviours);

void BM_1000RunningTweens(benchmark::State& state) {
    Engine engine(quiet());
    for (int i = 0; i < 1000; ++i) {
        SceneObject& o = engine.createObject("o" + std::to_string(i));
        // Looping keeps the tweens alive: a single 2 s move would be over after 120 steps of 1/60
        // s, and the rest of the run would measure an empty list. Odd and even objects mix a
        // costlier easing with the plain one.
        engine.tweens().moveTo(o, {{"position", Vec3(1, 2, 3)},
                                   {"time", 2.f},
                                   {"looptype", "pingPong"},
                                   {"easetype", i % 2 ? "easeOutBack" : "linear"}});
    }
    // One step before the clock, so that whatever a tween does on its first advance is not
    // measured.
    engine.tweens().advance(1.f / 60, 1.f / 60);
    for (auto _ : state)
        engine.tweens().advance(1.f / 60, 1.f / 60);
    state.SetLabel("advance of 1000 move tweens");
}
BENCHMARK(BM_1000RunningTweens);

void BM_Schedule10000TimedCalls(benchmark::State& state) {
    Engine engine(quiet());
    std::vector<Spinner*> owners;
    for (int i = 0; i < 100; ++i)
        owners.push_back(&engine.createObject("o" + std::to_string(i)).addBehaviour<Spinner>());
    for (auto _ : state) {
        // Delays run from 0 to 0.099 s. Owner and delay share the index i % 100, so owner 7 gets
        // 100 calls, all due after 0.007 s.
        for (int i = 0; i < 10000; ++i)
            owners[static_cast<size_t>(i % 100)]->invoke("Fire", 0.001f * (i % 100));
        // The two advances add up to 0.11 s, more than the longest delay of 0.099 s, so each
        // iteration empties the queue it filled. With a smaller sum, calls would pile up from one
        // iteration to the next.
        engine.scheduler().advance(0.05f, 0.05f);
        engine.scheduler().advance(0.06f, 0.06f);
    }
    if (engine.scheduler().pendingCalls() != 0) state.SkipWithError("calls left over");
    state.SetLabel("schedule and fire 10000 timed calls");
}
BENCHMARK(BM_Schedule10000TimedCalls)->Unit(benchmark::kMillisecond);

void BM_LoadScene5000Objects(benchmark::State& state) {
    // 50 roots of 99 children each, every object with a behaviour and two fields.
    Json objects = Json::array();
    for (int r = 0; r < 50; ++r) {
        Json children = Json::array();
        for (int c = 0; c < 99; ++c)
            children.push_back(
                {{"name", "c" + std::to_string(c)},
                 {"position", {c, 0, r}},
                 {"behaviours",
                  Json::array({{{"class", "Marker"}, {"fields", {{"value", c}, {"label", "child"}}}}})}});
        objects.push_back({{"name", "root" + std::to_string(r)},
                           {"behaviours", Json::array({{{"class", "Spinner"}, {"fields", {{"speed", 10}}}}})},
                           {"children", children}});
    }
    // The document is built once, outside the loop, so the figure covers creating objects and not
    // making the JSON.
    Json doc = {{"objects", objects}};
    Engine engine(quiet());
    for (auto _ : state) {
        std::string error;
        if (!engine.scenes().buildJson(doc, "bench.json", error)) state.SkipWithError(error.c_str());
        // Tearing the scene down is left out of the time, but must happen each round, or the next
        // build would add another 5000 objects.
        state.PauseTiming();
        engine.clearScene();
        state.ResumeTiming();
    }
    state.SetLabel("build 5000 objects from parsed JSON");
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

void BM_PreferenceWrite(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at once out of each other's directory.
    std::string dir = "/tmp/skylift-bench-prefs-" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<double> us;
    {
        // The inner block ends the life of the preferences and their log before the directory is
        // removed.
        Log log;
        log.setStderr(false);
        Prefs prefs(dir, log);
        int i = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            // Two keys take turns and the value rises each time, so no write repeats what is
            // already stored.
            prefs.setInt(i % 2 ? "Coins" : "Level", i);
            auto t1 = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            ++i;
        }
    }
    fs::remove_all(dir);
    std::sort(us.begin(), us.end());
    // Picks a sample from the sorted list, rounding the index down: with 1000 samples, 0.99 gives
    // index 989. It relies on the sort above, and an empty list gives 0.
    auto at = [&](double q) {
        return us.empty() ? 0.0 : us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.SetLabel("one committed setInt, synced to disk");
}
BENCHMARK(BM_PreferenceWrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
