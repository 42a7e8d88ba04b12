// SPDX-License-Identifier: MIT
// What recording a run costs: the input tape's work in each frame (steady input, input
// that changes every few frames as a pilot's does, a touch being dragged), and the
// checksum of a level's scene taken with every 16th sample of the craft's path, and the
// state hash a run keeps at its end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "level_play/run_keeper.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

EngineOptions quiet() {
    return testsupport::benchOptions("skylift-bench-replay");
}

// The controls a flight holds: keys, the on-screen axes, a button.
void holdControls(Input& in) {
    for (const char* k : {"W", "A", "Left Shift", "Space", "Up", "Return"})
        in.setKey(k, false);
    for (const char* a : {"Horizontal", "Vertical", "TurnForce", "Shift"}) {
        in.registerVirtualAxis(a);
        in.setVirtualAxis(a, 0);
    }
    in.registerVirtualButton("Beam");
    in.setKey("W", true);
}

// The input service's frame, with (range 1) or without (range 0) the tape recording.
void BM_InputFrame(benchmark::State& state, int change) {
    Engine e(quiet());
    Input& in = e.input();
    holdControls(in);
    if (state.range(0)) in.tape().startRecording(size_t(64) << 20);
    long i = 0;
    for (auto _ : state) {
        ++i;
        if (change == 1 && i % 4 == 0) in.setVirtualAxis("TurnForce", (i / 4) % 2 ? 1.f : 0.f);
        if (change == 2) {
            in.setMouse({400.f + static_cast<float>(i % 200), 300.f}, 0, true);
        }
        in.beginFrame();
        if (state.range(0) && in.tape().stream().size() > (size_t(60) << 20)) {
            in.tape().startRecording(size_t(64) << 20);
        }
    }
    if (state.range(0))
        state.counters["bytes/frame"] = static_cast<double>(in.tape().stream().size()) /
                                        static_cast<double>(std::max<uint64_t>(1, in.tape().frames()));
}
void BM_InputFrameSteady(benchmark::State& s) {
    BM_InputFrame(s, 0);
}
void BM_InputFramePilot(benchmark::State& s) {
    BM_InputFrame(s, 1);
}
void BM_InputFrameDrag(benchmark::State& s) {
    BM_InputFrame(s, 2);
}
BENCHMARK(BM_InputFrameSteady)->Arg(0)->Arg(1);
BENCHMARK(BM_InputFramePilot)->Arg(0)->Arg(1);
BENCHMARK(BM_InputFrameDrag)->Arg(0)->Arg(1);

// The checksum of a level's whole scene, taken with each sample (every 15 frames).
void BM_LevelChecksum(benchmark::State& state) {
    Engine e(quiet());
    skylift::RunKeeper::install(e);
    e.prefs().setInt("levelConditions", static_cast<int>(state.range(0)));
    std::string error;
    e.frame(1.f / 60);
    if (!e.scenes().loadNow("playscreen", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i)
        e.frame(1.f / 60);
    uint32_t sum = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += e.replays().checksum());
    state.counters["objects"] = static_cast<double>(e.allObjects().size());
}
BENCHMARK(BM_LevelChecksum)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The state hash of the whole scene that a run keeps at its end (once per run).
void BM_LevelEndHash(benchmark::State& state) {
    Engine e(quiet());
    skylift::RunKeeper::install(e);
    e.prefs().setInt("levelConditions", static_cast<int>(state.range(0)));
    std::string error;
    e.frame(1.f / 60);
    if (!e.scenes().loadNow("playscreen", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i)
        e.frame(1.f / 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.replays().endHash());
}
BENCHMARK(BM_LevelEndHash)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
