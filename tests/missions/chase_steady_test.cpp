// SPDX-License-Identifier: MIT
// The busy levels' steady frames allocate nothing: level 5 with its traffic driving and
// its pedestrians running, level 6 with its police chasing the craft.
#include "support/allocation_counter.h"

#include "level_play/play_fixture.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/traffic/traffic_car.h"
#include "platform/ui/button.h"

using namespace skylift;
using namespace skylift::testing;
using testsupport::gAllocations;

namespace {

struct SteadyLevel : PlayFixture, ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(SteadyLevel, AFrameWithEveryAgentAndCarMovingAllocatesNothing) {
    const int level = GetParam();
    engine.prefs().setInt("Tutorial", 1);
    engine.prefs().setInt("levelConditions", level);
    ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
    engine.frame(kFrame);
    obj("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
    sky::SceneObject* heli = obj("Helicopter");
    heli->getBehaviour<sky::Rigidbody>()->setKinematic(true);
    // Level 5: over the quay, so that the pedestrians keep running; level 6: far enough
    // from the police that they chase without their gunners out.
    const sky::Vec3 hover = level == 5 ? sky::Vec3(560, 14, -318) : sky::Vec3(640, 30, 240);
    auto holdAt = [&](int i) {
        heli->getBehaviour<sky::Rigidbody>()->setKinematic(true);
        heli->transform().setPosition(hover + sky::Vec3(std::sin(static_cast<float>(i) * 0.02f) * 6, 0, 0));
    };
    for (int i = 0; i < 600; ++i) {
        holdAt(i);
        engine.frame(kFrame);
    }
    const size_t logBefore = engine.log().lines().size();
    long before = gAllocations.load();
    int moving = 0;
    for (int i = 600; i < 780; ++i) {
        holdAt(i);
        engine.frame(kFrame);
    }
    const long allocations = gAllocations.load() - before;
    for (auto* c : engine.findBehaviours<sky::TrafficCar>())
        moving += c->speed() > 0.5f;
    EXPECT_EQ(allocations, 0);
    for (size_t i = logBefore; i < engine.log().lines().size(); ++i)
        ADD_FAILURE() << engine.log().lines()[i].text;
    EXPECT_GE(engine.navigation().agentCount(), level == 5 ? 2 : 1) << "agents walking";
    if (level == 5) {
        EXPECT_GE(moving, 5) << "cars driving";
    }
}

INSTANTIATE_TEST_SUITE_P(Busy, SteadyLevel, ::testing::Values(5, 6),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });
