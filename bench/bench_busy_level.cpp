// SPDX-License-Identifier: MIT
// The busiest levels' frames, headless, as the game runs them: level 5 with its nine
// cars driving and its pedestrians running, level 6 with its police chasing the craft and
// their gunners out and shooting. Each frame is split into navigation (the agents' own
// steps), physics (the simulation alone, timed on the same scene straight after) and the
// rest, the game logic; "sim_s_per_s" is the headless speed in simulated seconds per
// wall-clock second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/hud_camera.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

constexpr float kFrame = 1.f / 60;

EngineOptions opts() {
    EngineOptions o = testsupport::benchOptions("skylift-bench-busy-level");
    return o;
}

void BM_BusyLevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Engine e(opts());
    e.prefs().setInt("Tutorial", 1);
    e.prefs().setInt("levelConditions", level);
    if (!e.scenes().loadScene("playscreen")) {
        state.SkipWithError("no play scene");
        return;
    }
    e.frame(kFrame);
    e.findPath("UICamera/level_task_screen/StartButton")->getBehaviour<Button>()->tap();
    SceneObject* heli = e.find("Helicopter");
    // Level 5: round and round low over the city, so that the pedestrians keep running;
    // level 6: in and out of the gunners' range at the police station, so that they shoot,
    // pack up and chase in turn.
    const Vec3 centre = level == 1   ? Vec3(580, 30, 166)
                        : level == 5 ? Vec3(575, 14, -335)
                                     : Vec3(912, 24, 560);
    const Vec2 reach = level == 5 ? Vec2(70, 25) : level == 6 ? Vec2(95, 95) : Vec2(0);
    int frame = 0;
    auto* hud = e.find("UICamera")->getBehaviour<skylift::HudCamera>();
    auto step = [&] {
        // The countdown and the health bar never end a long run.
        hud->count = 300;
        if (skylift::play* flow = skylift::GameManager::of(e.world()).playScript)
            skylift::hud::setClip(flow->UFOfilling.get(), 0, 0, 1, 1);
        heli->getBehaviour<Rigidbody>()->setKinematic(true);
        const float a = static_cast<float>(frame++) * kFrame * 0.25f;
        heli->transform().setPosition(centre + Vec3(std::cos(a) * reach.x, 0, std::sin(a) * reach.y));
        e.frame(kFrame);
    };
    for (int i = 0; i < 600; ++i)
        step(); // the mesh is built, everyone under way

    e.navigation().resetAgentSeconds();
    long frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double nav = e.navigation().agentSeconds();

    // The simulation alone on the same scene: 50 steps a second against 60 frames.
    constexpr int kSteps = 300;
    auto p0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i)
        e.physics().physicsStep(0.02f);
    const double perStep =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count() / kSteps;
    const double physics = perStep * (50.0 / 60.0);

    const double perFrame = wall / static_cast<double>(frames);
    state.counters["frame_us"] = perFrame * 1e6;
    state.counters["navigation_us"] = nav / static_cast<double>(frames) * 1e6;
    state.counters["physics_us"] = physics * 1e6;
    state.counters["logic_us"] = (perFrame - nav / static_cast<double>(frames) - physics) * 1e6;
    state.counters["agents"] = e.navigation().agentCount();
    state.counters["game_over"] = skylift::GameManager::of(e.world()).game_over;
    state.counters["sim_s_per_s"] = kFrame / perFrame;
}

} // namespace

BENCHMARK(BM_BusyLevelFrame)->Arg(1)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond)->MinTime(3);

BENCHMARK_MAIN();
