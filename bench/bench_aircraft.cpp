// SPDX-License-Identifier: MIT
// The helicopter's per-step cost: one input step (which hands its list to the flight
// model) plus one flight-model step with its feedback. Also counts the heap allocations
// of a step, which should be none once the action list has its working size.
#include <benchmark/benchmark.h>

#include "aircraft/controllers/helicopter_player_controller.h"
#include "aircraft/input_model/helicopter_input_model.h"
#include "aircraft/input_model/input_controller.h"
#include "aircraft/physics_model/helicopter_physics_model.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "support/allocation_counter.h"
#include "support/engine_options.h"

using testsupport::gAllocations;

using namespace Aerokit;

namespace {

void BM_FlightStep(benchmark::State& state) {
    sky::EngineOptions o = testsupport::benchOptions("skylift-bench-aircraft");
    sky::Engine engine(o);

    sky::SceneObject& inputObj = engine.createObject("Input");
    auto& model = inputObj.addBehaviour<InputModel::HelicopterInputModel>();
    auto& input = inputObj.addBehaviour<InputModel::InputController>();
    input.InputModel = &model;
    input.ChangeControllers(state.range(0) != 0);
    engine.input().registerVirtualAxis("Vertical");
    engine.input().registerVirtualAxis("Horizontal");
    engine.input().registerVirtualAxis("Shift");
    engine.input().setVirtualAxis("Vertical", 0.8f);
    engine.input().setVirtualAxis("Horizontal", 0.35f);
    engine.input().setVirtualAxis("Shift", 1.f);

    // Ground for the ray to hit, as over the flight test's plateau.
    sky::SceneObject& ground = engine.createObject("Ground");
    ground.setLayer(8);
    ground.transform().setPosition(sky::Vec3(0, -0.5f, 0));
    ground.addBehaviour<sky::BoxCollider>().size = sky::Vec3(1000, 1, 1000);

    sky::SceneObject& heli = engine.createObject("Helicopter");
    heli.setLayer(9);
    heli.transform().setPosition(sky::Vec3(0, 20, 0));
    heli.addBehaviour<sky::Rigidbody>().mass = 50;
    sky::SceneObject& proto = engine.createObject("PhysicsModelTemplate", &heli);
    auto& settings = proto.addBehaviour<PhysicsModel::HelicopterPhysicSettings>();
    auto& flight = proto.addBehaviour<PhysicsModel::HelicopterPhysicsModel>();
    settings.GroundLayerMask = 1 << 8;
    flight.PhysicSettings = &settings;
    auto& player = heli.addBehaviour<Controllers::HelicopterPlayerController>();
    player.PhysicsModel = &flight;
    player.InputController = &input;
    player.MainRotorController = &heli.addBehaviour<Controllers::RotorController>();
    engine.frame(0.03f); // starts (the player copies its model and subscribes), one physics step
    engine.time().deltaTime = engine.time().fixedDeltaTime;

    for (int i = 0; i < 10; ++i) { // warm up: the action list grows to its size
        input.fixedUpdate();
        player.Processing();
    }
    auto* live = dynamic_cast<PhysicsModel::HelicopterPhysicsModel*>(player.PhysicsModel.get());
    if (!live || live->DistanceToGround() <= 0) state.SkipWithError("the ground ray found no ground");
    long before = gAllocations.load();
    for (auto _ : state) {
        input.fixedUpdate();
        player.Processing();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/step"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FlightStep)->Arg(1)->Arg(0)->ArgName("mobile");

} // namespace

BENCHMARK_MAIN();
