// SPDX-License-Identifier: MIT
// Counts every heap allocation of the program, to show that a steady-state frame of the
// scene, the clock, timed calls and tweens allocates nothing.
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scheduler.h"
#include "platform/tween/tweens.h"

using testsupport::gAllocations;

using namespace sky;

namespace {

// Spins a little every frame, every physics step and late; re-schedules its own timed call.
class Worker : public Behaviour {
  public:
    float angle = 0;
    int ticks = 0;
    void start() override { invoke("Tick", 0.05f + 0.001f * static_cast<float>(sceneObject().id() % 50)); }
    void update() override { angle += engine().time().deltaTime; }
    void fixedUpdate() override { angle -= 0.5f * engine().time().deltaTime; }
    void lateUpdate() override { transform().setLocalEulerAngles({0, angle, 0}); }
    void Tick() {
        ++ticks;
        invoke("Tick", 0.05f);
    }
};
SKY_CLASS(Worker, r) {
    r.op("Tick", &Worker::Tick);
}

} // namespace

namespace {
EngineOptions quiet() {
    return testsupport::quietOptions("skylift-cfg");
}
long countFrames(Engine& engine, int frames) {
    long before = gAllocations.load();
    for (int i = 0; i < frames; ++i)
        engine.frame(1.f / 60);
    return gAllocations.load() - before;
}
} // namespace

TEST(Allocation, ASteadyFrameOfBehavioursTimedCallsAndTweensAllocatesNothing) {
    // The services' own per-frame hooks (input, ads, UI...) are measured on an empty
    // engine; the scene, the clock, timed calls and tweens must add nothing to that.
    Engine empty(quiet());
    countFrames(empty, 240);
    long baseline = countFrames(empty, 120);
    testing::Test::RecordProperty("service_allocations_per_120_frames", static_cast<int>(baseline));

    Engine engine(quiet());
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        SceneObject& so = engine.createObject("worker" + std::to_string(i));
        so.addBehaviour<Worker>();
        objects.push_back(&so);
    }
    for (int i = 0; i < 300; ++i) {
        SceneObject& so = *objects[static_cast<size_t>(i)];
        engine.tweens().moveTo(
            so, {{"y", 2.f}, {"time", 0.7f}, {"looptype", "pingPong"}, {"easetype", "easeOutBack"}});
        engine.tweens().scaleTo(so, {{"scale", Vec3(1.5f)}, {"time", 0.4f}, {"looptype", "loop"}});
        engine.tweens().rotateTo(so,
                                 {{"z", 720.f}, {"time", 1.1f}, {"looptype", "pingPong"}, {"islocal", true}});
    }
    countFrames(engine, 240); // warm up: starts, first calls, pools grow
    ASSERT_EQ(engine.tweens().count(), 900);
    ASSERT_EQ(engine.scheduler().pendingCalls(), 1000u);
    ASSERT_GT(gAllocations.load(), 1000) << "the counting allocator is in place";

    long during = countFrames(engine, 120);
    EXPECT_EQ(during - baseline, 0) << "allocations in 120 steady frames beyond the services' own "
                                    << baseline;
    EXPECT_GT(objects[0]->getBehaviour<Worker>()->ticks, 40) << "the timed calls kept firing";
}

TEST(Allocation, RecordingARunAllocatesNothingInASteadyFrame) {
    // A run being recorded: the input tape notes each frame's input (a pilot's axes that
    // flip every few frames, a held key, a dragged pointer), the craft's pose is sampled
    // and the scene's checksum taken. Once every control has been seen, a frame costs no
    // allocation beyond what the same frame costs unrecorded.
    namespace fs = std::filesystem;
    EngineOptions o = quiet();
    o.assetsDir = (fs::path(__FILE__).parent_path().parent_path() / "driver" / "tiny_assets").string();
    Engine engine(o);
    Input& in = engine.input();
    in.registerVirtualAxis("TurnForce");
    in.registerVirtualButton("Beam");
    long frame = 0;
    auto fly = [&](int frames, bool checkRecording) {
        long before = gAllocations.load();
        for (int i = 0; i < frames; ++i, ++frame) {
            in.setVirtualAxis("TurnForce", (frame / 4) % 2 ? 1.f : -1.f);
            in.setVirtualButton("Beam", frame % 50 < 10);
            in.setKey("W", frame % 120 < 60);
            in.setMouse({400.f + static_cast<float>(frame % 200), 300.f}, 0, frame % 90 < 45);
            engine.frame(1.f / 60);
        }
        if (checkRecording) {
            EXPECT_TRUE(engine.replays().recording());
        }
        return gAllocations.load() - before;
    };
    std::string error;
    ASSERT_TRUE(engine.scenes().loadNow("tiny", error)) << error;
    fly(480, false);
    const long unrecorded = fly(960, false);

    engine.replays().recordScene("tiny", [] { return 1; });
    ASSERT_TRUE(engine.scenes().loadNow("tiny", error)) << error;
    engine.replays().track(engine.find("Root"));
    fly(480, true); // warm up: every control declared once
    const long recorded = fly(960, true);
    EXPECT_EQ(recorded - unrecorded, 0)
        << "allocations in 960 recorded frames beyond the " << unrecorded << " of the same frames unrecorded";
    engine.replays().finishRun(true, 1, 1);
    ASSERT_NE(engine.replays().lastRun(), nullptr);
    EXPECT_EQ(engine.replays().lastRun()->samples.size(), (480u + 960u) / 15u);
}
