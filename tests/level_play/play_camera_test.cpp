// SPDX-License-Identifier: MIT
// The play scene's follow camera: it stays out of walls, hills and roofs (moving in along
// its line to the craft, easing back out when the way is clear) and swings behind the
// craft soon after a turn; and none of it moves the craft.
#include "play_fixture.h"

#include "aircraft/controllers/follow_camera_clearance.h"
#include "platform/ui/button.h"

#include <cmath>

namespace skylift::testing {
namespace {

constexpr uint32_t kSolid = 1u << 0 | 1u << 8; // what the camera must not be inside

struct PlayCamera : PlayFixture {
    sky::SceneObject* heli = nullptr;
    sky::SceneObject* cam = nullptr;

    void play(int level) {
        engine.prefs().setInt("Tutorial", 1);
        engine.prefs().setInt("levelConditions", level);
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        run(0.5f); // the task screen slid in
        obj("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
        run(0.3f);
        heli = obj("Helicopter");
        cam = obj("CameraRig/MainCamera");
        ASSERT_NE(cam, nullptr);
    }
    // The craft held where a test puts it: the camera's behaviour is what is looked at.
    void hold(sky::Vec3 at, float yaw, float seconds) {
        for (int n = static_cast<int>(seconds / kFrame + 0.5f); n > 0; --n) {
            heli->getBehaviour<sky::Rigidbody>()->setKinematic(true);
            heli->transform().setPosition(at);
            heli->transform().setRotation(sky::math::euler(0, yaw, 0));
            engine.frame(kFrame);
        }
    }
    float distance() { return glm::length(cam->transform().position() - heli->transform().position()); }
    bool inside() {
        return !engine.physics()
                    .overlapSphere(cam->transform().position(), 0.35f, kSolid, sky::QueryTriggers::Ignore)
                    .empty();
    }
    FollowCameraClearance& clearance() { return *cam->getBehaviour<FollowCameraClearance>(); }
};

TEST_F(PlayCamera, KeepsOutOfThePassWallsAndEasesBackInTheOpen) {
    play(4);
    const float full = glm::length(clearance().offset());
    // Across the pass, facing east: the camera's place is deep in the west wall.
    struct Case {
        const char* where;
        sky::Vec3 at;
        float yaw;
        bool blocked;
    } cases[] = {
        {"over the start, along the pass", {262.6f, 30, 489}, 205, false},
        {"across the pass, east", {262, 30, 440}, 90, true},
        {"across the pass, west", {262, 30, 420}, -90, true},
        {"high above the pass", {262, 90, 440}, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        hold(c.at, c.yaw, 3);
        EXPECT_FALSE(inside()) << "never inside a wall";
        if (c.blocked) {
            EXPECT_LT(distance(), full * 0.8f) << "moved in towards the craft";
            EXPECT_GT(distance(), 2.f) << "but not into it";
        } else {
            EXPECT_NEAR(distance(), full, 1.5f) << "at its own distance";
        }
    }
    // Out of the wall's way it eases back rather than jumping.
    hold({262, 30, 440}, 90, 2);
    const float in = clearance().clearance;
    ASSERT_LT(in, 0.8f);
    hold({262, 90, 440}, 90, 0.1f);
    EXPECT_GT(clearance().clearance, in);
    EXPECT_LT(clearance().clearance, 0.9f) << "no jump back";
    hold({262, 90, 440}, 90, 3);
    EXPECT_GT(clearance().clearance, 0.98f);
}

TEST_F(PlayCamera, IsBehindTheCraftHalfASecondAfterATurn) {
    play(1);
    const sky::Vec3 at(580, 60, 166);
    hold(at, 0, 2);
    // A brisk keyboard turn for one second, then the turn let go.
    float yaw = 0;
    for (int i = 0; i < 60; ++i) {
        yaw += 90 * kFrame;
        hold(at, yaw, kFrame);
    }
    hold(at, yaw, 0.5f);
    const float rigYaw = obj("CameraRig")->transform().eulerAngles().y;
    EXPECT_LT(std::abs(sky::math::wrapAngle(rigYaw - yaw)), 3.f) << "the craft seen from behind";
}

TEST(CameraClearanceEase, InAtOnceOutGradually) {
    struct Case {
        float now, allowed, want;
    } cases[] = {
        {1.0f, 0.4f, 0.4f},  // a wall in the way: in at once
        {0.4f, 0.1f, 0.1f},  // nearer still
        {0.4f, 1.0f, 0.55f}, // clear again: a quarter of the way back this frame (rate 2.5, dt 0.1)
        {0.95f, 0.96f, 0.9525f}, {0.5f, 1.7f, 0.625f}, // never past the full distance
        {0.3f, -0.2f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FollowCameraClearance::ease(c.now, c.allowed, 2.5f, 0.1f), c.want, 1e-5f)
            << c.now << " -> " << c.allowed;
}

} // namespace
} // namespace skylift::testing
