// SPDX-License-Identifier: MIT
// Agents of one crowd steer round each other and keep to the mesh while they do.
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene_manager.h"

using namespace sky;

namespace {

// A 6 m wide lane between two long walls, and agents at both ends.
Json lane(int perSide, bool avoidance) {
    // The ground box is 1 high and centred at -0.5, which puts its top at 0. The walls are 1 thick
    // and centred at 3.5 to either side, so their inner faces stand at 3. They are not on layer 8
    // and so are obstacles, not ground.
    Json objects = Json::array({
        {{"name", "ground"},
         {"layer", 8},
         {"position", {0, -0.5, 0}},
         {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}}},
        {{"name", "wallW"},
         {"position", {-3.5, 1, 0}},
         {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"size", {1, 2, 30}}}}}}}},
        {{"name", "wallE"},
         {"position", {3.5, 1, 0}},
         {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"size", {1, 2, 30}}}}}}}},
    });
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < perSide; ++i) {
            // Centres the row on the lane: two agents stand at -0.6 and 0.6, a single one at 0.
            // Dividing by 2.f keeps the half.
            float x = (static_cast<float>(i) - (perSide - 1) / 2.f) * 1.2f;
            objects.push_back(
                {{"name", std::string(side ? "north" : "south") + std::to_string(i)},
                 {"position", {x, 0, side ? 10 : -10}},
                 {"behaviours",
                  {{{"class", "NavMeshAgent"},
                    {"fields", {{"speed", 3}, {"radius", 0.5}, {"obstacleAvoidance", avoidance}}}}}}});
        }
    return Json{
        {"settings", {{"navigation", {{"agentRadius", 0.5}, {"cellSize", 0.25}, {"walkableLayers", {8}}}}}},
        {"objects", objects}};
}

struct Crowd : testing::Test {
    Engine engine{testsupport::quietOptions("skylift-cfg")};
    std::vector<NavMeshAgent*> agents;
    void load(int perSide, bool avoidance) {
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(lane(perSide, avoidance), "lane.json", err)) << err;
        for (auto* a : engine.findBehaviours<NavMeshAgent>())
            agents.push_back(a);
        // Each walks to the far end of the lane, straight through the others.
        for (auto* a : agents) {
            Vec3 p = a->transform().position();
            // Mirroring both coordinates makes the paths cross in the middle: an agent at (-0.6,
            // -10) heads for (0.6, 10).
            a->setDestination(Vec3(-p.x, 0, -p.z));
        }
    }
    // The closest two agents came to each other over `seconds`.
    float closestPass(float seconds) {
        // Larger than any distance in the lane, so the first pair measured replaces it.
        float closest = 1e9f;
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            engine.frame(1.f / 60);
            // Starting j after i takes each pair once, six pairs for four agents, and never
            // compares an agent with itself.
            for (size_t i = 0; i < agents.size(); ++i)
                for (size_t j = i + 1; j < agents.size(); ++j) {
                    Vec3 d = agents[i]->transform().position() - agents[j]->transform().position();
                    closest = std::min(closest, glm::length(Vec2(d.x, d.z)));
                }
            for (auto* a : agents)
                EXPECT_LT(std::fabs(a->transform().position().x), 3.0f) << "left the lane";
        }
        return closest;
    }
};

} // namespace

TEST_F(Crowd, AgentsMeetingHeadOnPassWithoutWalkingThroughEachOther) {
    load(2, true);
    EXPECT_EQ(engine.navigation().agentCount(), 4);
    // The way is about 20 m, under 7 seconds at speed 3, so 14 seconds leave time for steering
    // round the others.
    float closest = closestPass(14);
    // Two radii of 0.5 touch at 1.0. The lower limit lets agents brush past but not pass through
    // each other.
    EXPECT_GT(closest, 0.6f) << "two agents of radius 0.5 walked into each other";
    for (auto* a : agents) {
        Vec3 p = a->transform().position();
        EXPECT_LT(std::fabs(p.z), 10.5f);
        EXPECT_GT(std::fabs(p.z), 7.5f) << a->sceneObject().name() << " did not get through";
    }
}

TEST_F(Crowd, WithoutAvoidanceTheyWalkStraightThroughEachOther) {
    // One agent a side puts both on the line x = 0, so without steering their centres nearly
    // coincide as they meet.
    load(1, false);
    EXPECT_LT(closestPass(8), 0.2f) << "the case above shows the steering, not the paths";
}

TEST_F(Crowd, ADisabledAgentLeavesTheCrowd) {
    load(1, true);
    // The count is read without a frame between, so joining and leaving the crowd must happen
    // within setEnabled.
    agents[0]->setEnabled(false);
    EXPECT_EQ(engine.navigation().agentCount(), 1);
    agents[0]->setEnabled(true);
    EXPECT_EQ(engine.navigation().agentCount(), 2);
}
