// SPDX-License-Identifier: MIT
// A crash breaks the real play scene's craft apart where it is: the rotor and the tail
// land away from the hull, the hull rests tilted on what is below it (or sinks in water),
// and the camera follows the hull. The craft's body, its colliders, stays put.
#include "play_fixture.h"

#include "aircraft/controllers/follow_target_camera.h"
#include "level_play/craft_wreck.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace skylift::testing {
namespace {

TEST(CraftWreck, TheRotorAndTailComeOffAndTheHullRestsTiltedWhereTheCraftEnded) {
    struct Case {
        const char* where;
        bool water;
    } cases[] = {{"on land", false}, {"in water", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        sky::Engine engine{quietOptions()};
        resetGameManager(engine);
        engine.prefs().setInt("Tutorial", 1);
        engine.prefs().setInt("levelConditions", 1);
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        for (int i = 0; i < 30; ++i)
            engine.frame(1.f / 60);
        engine.findPath("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
        sky::SceneObject* craft = engine.findPath("Helicopter");
        ASSERT_NE(craft, nullptr);
        // Lifted off first, so that there is a fall to see.
        craft->getBehaviour<sky::Rigidbody>()->setKinematic(true);
        craft->transform().setPosition(craft->transform().position() + sky::Vec3(0, 12, 0));
        engine.frame(1.f / 60);
        auto* wreck = craft->getBehaviour<CraftWreck>();
        ASSERT_NE(wreck, nullptr);
        const sky::Vec3 at = craft->transform().position();
        const sky::Vec3 ground = wreck->restBelow(at);
        wreck->breakUp(c.water);
        for (int i = 0; i < 240; ++i)
            engine.frame(1.f / 60);
        sky::Transform& hull = engine.findPath("Helicopter/Body1")->transform();
        sky::Transform& rotor = engine.findPath("Helicopter/MainRotor")->transform();
        sky::Transform& tail = *hull.find("TailBoom");
        EXPECT_EQ(craft->transform().position(), at) << "the body and its colliders stay";
        EXPECT_LT(hull.position().y, ground.y + 1.2f) << "down on what was below";
        if (c.water) {
            EXPECT_LT(hull.position().y, ground.y - 0.5f) << "and sinking";
        }
        const float tilt =
            glm::degrees(std::acos(glm::clamp(glm::dot(hull.up(), sky::Vec3(0, 1, 0)), -1.f, 1.f)));
        EXPECT_GT(tilt, 20.f) << "on its side";
        EXPECT_LT(tilt, 60.f);
        if (!c.water) {
            EXPECT_GT(glm::length(rotor.position() - hull.position()), 4.f) << "the rotor thrown off";
            EXPECT_GT(
                glm::length(tail.position() - (hull.position() + hull.rotation() * sky::Vec3(0, 0, -3))),
                1.5f)
                << "the tail broken away";
            EXPECT_NE(hull.find("WreckSmoke"), nullptr) << "smoking";
        } else {
            EXPECT_EQ(hull.find("WreckSmoke"), nullptr) << "no smoke out of the water";
        }
        auto* cam = engine.findPath("CameraRig")->getBehaviour<FollowTargetCamera>();
        EXPECT_EQ(cam->Target.get(), &hull.sceneObject()) << "the camera settles on the wreck";
        EXPECT_LT(glm::length(engine.findPath("CameraRig")->transform().position() - hull.position()), 1.f);
    }
}

} // namespace
} // namespace skylift::testing
