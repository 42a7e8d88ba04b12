// SPDX-License-Identifier: MIT
// Menu to level ready in a window, as a player meets it: Play pressed on level selection
// until the play scene's first flight frame is on the screen (the frame after the
// switch, with every start and frame step run and drawn). Frames run on the wall clock as
// the game's own loop runs them. "cold" is the first level of a fresh engine, "replay" the
// same level again from its end screen, "next" the next level through level selection.
// Needs a display (xvfb-run -a -s "-screen 0 1280x720x24"); skipped without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "frontend/level_selection/level_controller.h"
#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/window.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

using Clock = std::chrono::steady_clock;

EngineOptions windowed() {
    EngineOptions o = testsupport::benchOptions("skylift-bench-load");
    std::ofstream(o.configDir + "/settings.json") << R"({"window": {"pauseOnFocusLoss": false}})";
    o.headless = false;
    o.settings = {{"/window/width", 1280}, {"/window/height", 720}, {"/window/vsync", false}};
    return o;
}

// Runs wall-clock frames until `done` holds after a frame; false after 10 s.
template <class F> bool framesUntil(Engine& e, Clock::time_point& last, F done) {
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < limit) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        e.frame(std::min(dt, 0.25f));
        if (done()) return true;
    }
    return false;
}

// From a request made by `press` to the end of the play scene's first flight frame.
template <class F> double timeToFlight(Engine& e, F press) {
    const uint32_t before = e.sceneGeneration();
    auto t0 = Clock::now();
    auto last = t0;
    press();
    if (!framesUntil(e, last, [&] {
            return e.scenes().activeScene() == "playscreen" && e.sceneGeneration() != before;
        }))
        return -1;
    // The switch frame ends with the new scene in place; its starts, frame steps and
    // first drawing come in the next one.
    framesUntil(e, last, [] { return true; });
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool openLevelSelection(Engine& e, int level) {
    std::string error;
    if (e.scenes().activeScene() != "levelselection" && !e.scenes().loadNow("levelselection", error))
        return false;
    auto last = Clock::now();
    for (int i = 0; i < 10; ++i)
        framesUntil(e, last, [] { return true; });
    auto* lc = e.findBehaviour<skylift::LevelController>();
    if (!lc) return false;
    lc->OnButtonClick(level);
    return true;
}

void BM_MenuToLevel(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        Engine e(windowed());
        if (!e.window().isOpen()) {
            state.SkipWithError("no window");
            return;
        }
        e.prefs().setInt("Level", 10);
        e.prefs().setInt("Tutorial", 1);
        std::string error;
        if (!e.scenes().loadNow("menu", error) || !openLevelSelection(e, 1)) {
            state.SkipWithError("no level selection");
            return;
        }
        double cold = timeToFlight(e, [&] { e.findBehaviour<skylift::LevelController>()->PlayButton(); });
        auto last = Clock::now();
        // A frame of the level in flight, drawn: the floor under every figure above, as the
        // switch is followed by one such frame.
        const auto f0 = Clock::now();
        framesUntil(e, last, [n = 0]() mutable { return ++n == 30; });
        const double flightFrame = std::chrono::duration<double>(Clock::now() - f0).count() / 30;
        double replay = timeToFlight(e, [&] {
            if (skylift::play* flow = skylift::GameManager::of(e.world()).playScript) flow->replay_game();
        });
        framesUntil(e, last, [n = 0]() mutable { return ++n == 30; });
        if (!openLevelSelection(e, 2)) {
            state.SkipWithError("no level selection after a level");
            return;
        }
        double next = timeToFlight(e, [&] { e.findBehaviour<skylift::LevelController>()->PlayButton(); });
        if (cold < 0 || replay < 0 || next < 0) {
            state.SkipWithError("the play scene never came");
            return;
        }
        state.SetIterationTime(cold);
        state.counters["cold_ms"] = cold * 1e3;
        state.counters["replay_ms"] = replay * 1e3;
        state.counters["next_ms"] = next * 1e3;
        state.counters["flight_frame_ms"] = flightFrame * 1e3;
    }
}

} // namespace

BENCHMARK(BM_MenuToLevel)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
