// SPDX-License-Identifier: MIT
// Counts heap allocations, to show that agents walking and re-aimed every frame allocate
// nothing once the mesh is built.
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene_manager.h"

using testsupport::gAllocations;

using namespace sky;

// Runs an engine with two agents for 600 frames and compares the global allocation count taken
// after frame 120 with the count after the last one. The first two seconds are left out because
// paths and buffers may still grow then. The distance walked by agent a is summed over the same
// frames, since a count of zero would prove nothing if the agents stood still.
TEST(NavigationSteadyState, ChasersReAimedEveryFrameAllocateNothing) {
    EngineOptions o = testsupport::quietOptions("cfg");
    Engine e(o);
    std::string err;
    ASSERT_TRUE(
        e.scenes().buildJson(Json::parse(R"({"settings": {"navigation": {"walkableLayers": [8]}}, "objects": [
        {"name": "ground", "layer": 8, "position": [0, -0.5, 0], "behaviours": [{"class": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
        {"name": "wall", "position": [0, 1, 0], "behaviours": [{"class": "BoxCollider", "fields": {"size": [20, 2, 1]}}]},
        {"name": "a", "position": [-5, 0, -10], "behaviours": [{"class": "NavMeshAgent"}]},
        {"name": "b", "position": [5, 0, -10], "behaviours": [{"class": "NavMeshAgent"}]}
    ]})"),
                             "x.json", err))
        << err;
    NavMeshAgent* agents[] = {e.find("a")->getBehaviour<NavMeshAgent>(),
                              e.find("b")->getBehaviour<NavMeshAgent>()};
    // The target circles round the wall, so the paths keep changing shape.
    auto frame = [&](int i) {
        float t = static_cast<float>(i) / 60.f;
        // The radius of 15 clears the wall, which ends at x = 10, and stays on the ground, which
        // ends at 30. At 0.7 radians a second the ten seconds cover 7 radians, a little over one
        // turn.
        Vec3 target(15 * std::cos(t * 0.7f), 0, 15 * std::sin(t * 0.7f));
        for (NavMeshAgent* a : agents)
            a->setDestination(target);
        e.frame(1.f / 60);
    };
    for (int i = 0; i < 120; ++i)
        frame(i);
    long before = gAllocations.load();
    float walked = 0;
    for (int i = 120; i < 600; ++i) {
        Vec3 was = agents[0]->transform().position();
        frame(i);
        // Summed frame by frame, because the target goes in a circle and start and end could lie
        // close together.
        walked += glm::length(agents[0]->transform().position() - was);
    }
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_GT(walked, 15.f) << "the agents were walking";
}
