// SPDX-License-Identifier: MIT
// Counts heap allocations, to show that steady-state physics steps (contacts, trigger
// events, ray casts) allocate nothing once the world has warmed up.
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine.h"
#include "platform/physics/physics.h"

using testsupport::gAllocations;

using namespace sky;

namespace {

// Builds a small world of ground, twenty crates, a trigger zone and a kinematic sphere, then runs
// it in two stretches with the same per-frame work. The first stretch lets buffers grow; the
// second must leave the shared allocation counter unchanged. Counter sits on the zone and only
// bumps an int, so its handlers add no allocations of their own, and its total proves the measured
// stretch had events to deliver.
class Counter : public Behaviour {
  public:
    int events = 0;
    void onTriggerEnter(Collider&) override { ++events; }
    void onTriggerStay(Collider&) override { ++events; }
    void onTriggerExit(Collider&) override { ++events; }
    void onCollisionEnter(const Collision&) override { ++events; }
};
SKY_CLASS(Counter, r) {}

} // namespace

TEST(PhysicsSteadyState, StepsEventsAndRaysAllocateNothing) {
    EngineOptions o = testsupport::quietOptions("cfg");
    Engine e(o);
    SceneObject& ground = e.createObject("ground");
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.addBehaviour<BoxCollider>().size = Vec3(40, 1, 40);
    for (int i = 0; i < 20; ++i) {
        SceneObject& b = e.createObject("crate");
        b.transform().setPosition(
            Vec3(static_cast<float>(i % 5) * 2 - 4, 1 + static_cast<float>(i / 5) * 1.5f, 3));
        b.addBehaviour<BoxCollider>();
        b.addBehaviour<Rigidbody>();
    }
    SceneObject& zone = e.createObject("zone");
    auto& zc = zone.addBehaviour<BoxCollider>();
    zc.size = Vec3(2);
    zc.isTrigger = true;
    auto& counter = zone.addBehaviour<Counter>();
    SceneObject& heli = e.createObject("heli");
    heli.addBehaviour<SphereCollider>();
    heli.addBehaviour<Rigidbody>().setKinematic(true);

    // The helicopter sweeps through the zone and back, entering and leaving it.
    auto fly = [&](int frame) {
        // A triangle wave with a period of 120 frames: frame 0 gives x = 4, frame 60 gives -4,
        // frame 120 gives 4 again. The zone spans -1 to 1, so each half period crosses it once.
        float x = -4.f + 8.f * std::fabs(std::fmod(static_cast<float>(frame) / 60.f, 2.f) - 1.f);
        heli.transform().setPosition(Vec3(x, 0.8f, 0));
        e.frame(0.02f);
        RaycastHit hit;
        // Fifty downward rays on a 10 by 5 grid, x from -5 to 4 and z from -2 to 2, all above the
        // ground box.
        for (int r = 0; r < 50; ++r)
            e.physics().raycast(Vec3(static_cast<float>(r % 10) - 5, 10, static_cast<float>(r / 10) - 2),
                                Vec3(0, -1, 0), hit, 20);
    };
    for (int i = 0; i < 400; ++i)
        fly(i);
    long before = gAllocations.load();
    int eventsBefore = counter.events;
    // 240 frames are two full periods, so four crossings are measured.
    for (int i = 400; i < 640; ++i)
        fly(i);
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_GT(counter.events - eventsBefore, 20) << "the sweep kept crossing the zone";
}
