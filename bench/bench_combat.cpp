// SPDX-License-Identifier: MIT
// A steady firefight: 20 turrets firing pooled rounds, about 200 of them in flight at any
// moment. Reports the cost of a whole frame, its share per projectile, the projectiles in
// flight and the heap allocations per frame (none once the pool holds what it needs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "aircraft/weapons/ai/ai_look.h"
#include "aircraft/weapons/weapon_controller.h"
#include "aircraft/weapons/weapon_launcher.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "support/allocation_counter.h"
#include "support/engine_options.h"

using testsupport::gAllocations;

using namespace Aerokit::Weapons;

namespace {

// The timing is done by hand around each frame, with a clock and an allocation count of its own,
// because the search for live rounds between frames must not count towards either. The argument is
// the number of turrets.
void BM_Firefight(benchmark::State& state) {
    const int turrets = static_cast<int>(state.range(0));
    sky::EngineOptions o = testsupport::benchOptions("skylift-bench-combat");
    sky::Engine engine(o);
    sky::Json round = {
        {"name", "Round"},
        {"tag", "Projectile"},
        {"layer", 12},
        {"behaviours",
         {{{"class", "Rigidbody"}, {"fields", {{"useGravity", false}, {"mass", 0.05}}}},
          {{"class", "SphereCollider"}, {"fields", {{"radius", 0.5}, {"isTrigger", true}}}},
          {{"class", "MoverBullet"}, {"fields", {{"Speed", 60}, {"SpeedMax", 60}, {"Lifetime", 1}}}},
          {{"class", "Damage"}, {"fields", {{"Damage", 1}}}}}}};
    engine.templates().define("Round", round);
    // Layer 12 is the rounds' own layer, so rounds in flight never test against each other,
    // however tightly the streams cross.
    engine.physics().ignoreLayerCollision(12, 12);
    sky::SceneObject& ground = engine.createObject("Ground");
    ground.setLayer(8);
    ground.transform().setPosition({0, -5, 0});
    ground.addBehaviour<sky::BoxCollider>().size = sky::Vec3(2000, 1, 2000);
    // Far enough that the rounds time out in flight rather than hit.
    sky::SceneObject& target = engine.createObject("Target");
    target.setTag("Enemy");
    target.transform().setPosition({0, 0, 400});
    for (int i = 0; i < turrets; ++i) {
        sky::SceneObject& t = engine.createObject("Turret");
        // The turret stays inactive until its launcher child and all fields are in place, and is
        // switched on as the last step.
        t.setActive(false);
        // Rows of five, 6 units apart and centred on x = 0: turret 7 stands at x = 2 * 6 - 12 = 0,
        // z = 6.
        t.transform().setPosition({static_cast<float>(i % 5) * 6 - 12, 0, static_cast<float>(i / 5) * 6});
        t.addBehaviour<AI::AILook>().TargetTag = {"Enemy"};
        t.addBehaviour<WeaponController>();
        sky::SceneObject& l = engine.createObject("Launcher", &t);
        auto& gun = l.addBehaviour<WeaponLauncher>();
        gun.Missile = "Round";
        gun.FireRate = 0.045f;
        gun.InfinityAmmo = true;
        gun.Spread = 3;
        t.setActive(true);
    }
    const float frame = 1.f / 60;
    // Ten simulated seconds, many times a round's Lifetime of 1, so the number in flight has
    // levelled off before anything is measured.
    for (int i = 0; i < 600; ++i)
        engine.frame(frame);
    long inFlight = 0, frames = 0, allocs = 0;
    double seconds = 0;
    for (auto _ : state) {
        long a0 = gAllocations.load();
        auto t0 = std::chrono::steady_clock::now();
        engine.frame(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += gAllocations.load() - a0;
        state.PauseTiming();
        // The search comes after the time and allocations of the frame are summed, so it touches
        // neither figure.
        inFlight += static_cast<long>(engine.findAllWithTag("Projectile").size());
        ++frames;
        state.ResumeTiming();
    }
    double avg = frames ? static_cast<double>(inFlight) / static_cast<double>(frames) : 0;
    state.counters["projectiles"] = avg;
    state.counters["us_per_frame"] = frames ? seconds * 1e6 / static_cast<double>(frames) : 0;
    // The whole frame's cost is shared out, fixed costs included: 100 frames in 0.05 s with 200
    // rounds in flight give 2.5 us each. With no rounds the result is 0 instead of a division by
    // zero.
    state.counters["us_per_projectile"] = avg > 0 ? seconds * 1e6 / static_cast<double>(frames) / avg : 0;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
// The run with 0 turrets is the same scene without fire, a baseline for the run with 20.
BENCHMARK(BM_Firefight)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
