// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/run_frames.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

using namespace sky;

namespace {

// Counts completion messages; "Done" takes an optional int.
class Listener : public Behaviour {
  public:
    int done = 0;
    // Stays -1 until DoneWith runs, so a test can tell a delivered parameter from a message that
    // came without one.
    int lastArg = -1;
    void Done() { ++done; }
    void DoneWith(int n) {
        ++done;
        lastArg = n;
    }
};
// The op names registered here are the strings the tests pass as "oncomplete"; renaming one means
// changing those tests too.
SKY_CLASS(Listener, r) {
    r.op("Done", &Listener::Done);
    r.op("DoneWith", &Listener::DoneWith);
}
// Has no ops. It sits between two Listeners in the completion test, where a behaviour that doesn't
// know the message must not keep it from the next one.
class Bystander : public Behaviour {};
SKY_CLASS(Bystander, r) {}

// Frames of 1/64 s keep the arithmetic exact.
constexpr float kFrame = 1.f / 64;

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-cfg");
}

// The member order matters: tw and obj are references obtained from engine, so engine has to be
// constructed first. Each test gets its own fixture, hence its own engine with no tweens left
// over.
struct TweenTest : testing::Test {
    Engine engine{quiet()};
    Tweens& tw = engine.tweens();
    SceneObject& obj = engine.createObject("obj");
    // Times that are multiples of 1/64 s make whole frames: 0.25 s is 16 of them. Durations such
    // as 0.1 s are not, so tests that use them run well past the end instead of sampling exactly
    // at it.
    void run(float seconds) { testsupport::runFrames(engine, seconds, kFrame); }
    float x() const { return obj.transform().position().x; }
};

} // namespace

TEST_F(TweenTest, DefaultsAreOneSecondEaseOutExpoInWorldSpace) {
    SceneObject& parent = engine.createObject("parent");
    parent.transform().setPosition({5, 0, 0});
    obj.transform().setParent(&parent.transform());
    // World x 0 under a parent at x 5 is local x -5. A tween to local 10 would end at world 15, so
    // the checks below tell the two spaces apart.
    obj.transform().setPosition({0, 0, 0});
    tw.moveTo(obj, {{"x", 10.f}});
    run(0.5f);
    EXPECT_NEAR(x(), 10 * evaluateEase(Ease::easeOutExpo, 0.5f), 1e-3);
    run(0.5f);
    EXPECT_NEAR(x(), 10, 1e-5) << "world x, not local";
    EXPECT_NEAR(obj.transform().localPosition().x, 5, 1e-5);
    EXPECT_EQ(tw.count(obj), 0);
}

TEST_F(TweenTest, ScalingIsAlwaysLocalAndOtherAxesStay) {
    SceneObject& parent = engine.createObject("parent");
    parent.transform().setLocalScale({2, 2, 2});
    obj.transform().setParent(&parent.transform(), false);
    obj.transform().setLocalScale({1, 3, 1});
    // Under a parent scaled by 2, a world scale of 0.5 would be local 0.25. Expecting local 0.5
    // shows that "islocal" false makes no difference to scaling.
    tw.scaleTo(obj, {{"x", 0.5f}, {"islocal", false}, {"time", 0.25f}});
    run(0.25f);
    EXPECT_FLOAT_EQ(obj.transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(obj.transform().localScale().y, 3.f);
}

TEST_F(TweenTest, SpeedGivesTimeAsDistanceOverSpeed) {
    // Speed is measured along the path, not per axis: the offset (3, 4, 0) is 5 long, so the whole
    // move takes 0.5 s and both axes arrive together.
    tw.moveTo(obj, {{"position", Vec3(3, 4, 0)}, {"speed", 10.f}, {"easetype", "linear"}});
    run(0.25f); // distance 5 at 10 per second: half way after 0.25 s
    EXPECT_NEAR(obj.transform().position().x, 1.5f, 1e-4);
    EXPECT_NEAR(obj.transform().position().y, 2.f, 1e-4);
    run(0.25f);
    EXPECT_EQ(tw.count(obj), 0);
    EXPECT_NEAR(obj.transform().position().y, 4.f, 1e-5);
}

TEST_F(TweenTest, PingPongSwingsBackAndForthAndNeverCompletes) {
    obj.addBehaviour<Listener>();
    tw.moveTo(obj, {{"x", 1.f},
                    {"time", 1.f},
                    {"easetype", "linear"},
                    {"looptype", "pingPong"},
                    {"oncomplete", "Done"}});
    struct Sample {
        float at, x;
    };
    // One leg lasts 1 s, so a full swing takes 2 s. At 1.25 s the way back is a quarter done,
    // giving 0.75; 3.75 s is 1.75 s into the second swing, giving 0.25.
    const Sample samples[] = {{0.5f, 0.5f}, {1.0f, 1.f},  {1.25f, 0.75f},
                              {2.0f, 0.f},  {2.5f, 0.5f}, {3.75f, 0.25f}};
    float now = 0;
    for (const Sample& s : samples) {
        // Engine time carries over between samples, so only the difference to the previous one is
        // run.
        run(s.at - now);
        now = s.at;
        EXPECT_NEAR(x(), s.x, 1e-4) << "at " << s.at << " s";
    }
    EXPECT_EQ(tw.count(obj), 1);
    EXPECT_EQ(obj.getBehaviour<Listener>()->done, 0);
}

TEST_F(TweenTest, KeysIgnoreCase) {
    const Hash spellings[] = {
        {{"x", 2.f}, {"time", 0.5f}, {"easetype", "linear"}, {"looptype", "pingpong"}, {"islocal", true}},
        {{"X", 2.f}, {"TIME", 0.5f}, {"easeType", "LINEAR"}, {"loopType", "pingPong"}, {"isLocal", true}},
        {{"x", 2.f}, {"Time", 0.5f}, {"EaseType", "Linear"}, {"LoopType", "PINGPONG"}, {"IsLocal", true}},
    };
    for (const Hash& h : spellings) {
        obj.transform().setPosition({0, 0, 0});
        // A ping-pong tween never ends by itself, so the one from the previous spelling is removed
        // before the next starts.
        tw.stop(obj);
        tw.moveTo(obj, h);
        run(0.75f); // there and a half back
        EXPECT_NEAR(obj.transform().localPosition().x, 1.f, 1e-4);
    }
}

TEST_F(TweenTest, CompletionReachesEveryBehaviourOfItsTarget) {
    SceneObject& other = engine.createObject("other");
    auto& a = other.addBehaviour<Listener>();
    other.addBehaviour<Bystander>();
    auto& b = other.addBehaviour<Listener>();
    auto& own = obj.addBehaviour<Listener>();
    // The message goes to other instead of obj: both of its Listeners count it, while the one on
    // obj stays at 0.
    tw.moveTo(obj, {{"y", 1.f}, {"time", 0.5f}, {"oncomplete", "Done"}, {"oncompletetarget", &other}});
    run(0.25f);
    EXPECT_EQ(a.done, 0);
    run(0.25f);
    EXPECT_EQ(a.done, 1);
    EXPECT_EQ(b.done, 1);
    EXPECT_EQ(own.done, 0);
    run(1);
    EXPECT_EQ(a.done, 1) << "once only";

    // Without a target the tweened object hears it, with its parameter.
    tw.scaleTo(obj,
               {{"scale", Vec3(2)}, {"time", 0.1f}, {"oncomplete", "DoneWith"}, {"oncompleteparams", 7}});
    run(0.25f);
    EXPECT_EQ(own.done, 1);
    EXPECT_EQ(own.lastArg, 7);
}

TEST_F(TweenTest, RotationRunsThroughEulerValuesSo7200TurnsTwentyTimes) {
    tw.rotateTo(obj, {{"z", 7200.f}, {"time", 1.f}, {"easetype", "linear"}});
    float turned = 0, last = obj.transform().eulerAngles().z;
    // 7200 degrees over 64 frames is 112.5 a frame. deltaAngle gives the shortest signed turn, so
    // the sum is right only while a step stays under 180; with 32 frames, a step of 225 would read
    // as -135.
    for (int i = 0; i < 64; ++i) {
        engine.frame(kFrame);
        float z = obj.transform().eulerAngles().z;
        turned += math::deltaAngle(last, z);
        last = z;
    }
    EXPECT_NEAR(turned, 7200, 0.5f);
    EXPECT_EQ(tw.count(obj), 0);
}

TEST_F(TweenTest, RotationsOnDifferentAxesRunTogether) {
    tw.rotateTo(obj, {{"z", -180.f}, {"time", 1.f}, {"easetype", "linear"}});
    tw.rotateTo(obj, {{"x", -1080.f}, {"time", 1.f}, {"easetype", "linear"}});
    EXPECT_EQ(tw.count(obj), 2);
    run(0.5f);
    Quat want = math::euler(-540, 0, -90);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(glm::dot(obj.transform().rotation(), want)), 1, 1e-4);
    run(0.5f);
    // -1080 about x is three whole turns and drops out, and -180 about z is the same orientation
    // as 180.
    EXPECT_NEAR(std::fabs(glm::dot(obj.transform().rotation(), math::euler(0, 0, 180))), 1, 1e-4);
}

TEST_F(TweenTest, ANewTweenOfAKindReplacesTheRunningOneOnTheSameAxes) {
    tw.moveTo(obj, {{"x", 10.f}, {"time", 1.f}, {"easetype", "linear"}});
    tw.moveTo(obj, {{"y", 1.f}, {"time", 1.f}, {"easetype", "linear"}});
    tw.scaleTo(obj, {{"x", 2.f}});
    EXPECT_EQ(tw.count(obj), 3) << "other axes and other kinds run on";
    run(0.5f);
    // At 0.5 s the first x tween stands at 5. The new one takes its place, so the count stays at
    // 3, and x ends at -1 together with y at 1 s.
    tw.moveTo(obj, {{"x", -1.f}, {"time", 0.5f}, {"easetype", "linear"}});
    EXPECT_EQ(tw.count(obj), 3);
    run(0.5f);
    EXPECT_NEAR(x(), -1, 1e-4);
    EXPECT_NEAR(obj.transform().position().y, 1, 1e-4);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensUnlessTheyIgnoreIt) {
    SceneObject& free = engine.createObject("free");
    tw.moveTo(obj, {{"x", 1.f}, {"time", 1.f}, {"easetype", "linear"}});
    tw.moveTo(free, {{"x", 1.f}, {"time", 1.f}, {"easetype", "linear"}, {"ignoretimescale", true}});
    run(0.25f);
    // From here obj rests at 0.25 while free goes on for another 0.5 s, to 0.75.
    engine.time().timeScale = 0;
    run(0.5f);
    EXPECT_NEAR(x(), 0.25f, 1e-4);
    EXPECT_NEAR(free.transform().position().x, 0.75f, 1e-4);
    engine.time().timeScale = 1;
    run(0.75f);
    EXPECT_NEAR(x(), 1, 1e-4);
}

TEST_F(TweenTest, DelayWaitsAndStartValuesAreTakenWhenItEnds) {
    // If the start were taken at the call, x would be 2 at 0.75 s, half way from 0 to 4. Taken
    // after the delay it is 2, which gives 3.
    tw.moveTo(obj, {{"x", 4.f}, {"time", 0.5f}, {"delay", 0.5f}, {"easetype", "linear"}});
    run(0.25f);
    obj.transform().setPosition({2, 0, 0}); // moved while the tween waits
    run(0.25f);
    EXPECT_NEAR(x(), 2, 1e-4);
    run(0.25f);
    EXPECT_NEAR(x(), 3, 1e-4);
}

TEST_F(TweenTest, ADestroyedObjectEndsItsTweensQuietly) {
    SceneObject& other = engine.createObject("other");
    auto& heard = other.addBehaviour<Listener>();
    tw.moveTo(obj, {{"x", 1.f}, {"time", 0.5f}, {"oncomplete", "Done"}, {"oncompletetarget", &other}});
    SceneObject& target = engine.createObject("target");
    SceneObject& chaser = engine.createObject("chaser");
    // The delay keeps this tween waiting when its goal object is destroyed at about 0.1 s, so it
    // has to end before it ever moves the chaser.
    tw.moveTo(chaser, {{"position", &target}, {"delay", 0.2f}});
    run(0.1f);
    engine.destroy(obj);
    engine.destroy(target);
    run(1);
    EXPECT_EQ(tw.count(), 0);
    EXPECT_EQ(heard.done, 0);
    EXPECT_EQ(chaser.transform().position(), Vec3(0));

    // A completion target that is gone is skipped.
    SceneObject& mover = engine.createObject("mover");
    SceneObject& gone = engine.createObject("gone");
    gone.addBehaviour<Listener>();
    tw.moveTo(mover, {{"x", 1.f}, {"time", 0.2f}, {"oncomplete", "Done"}, {"oncompletetarget", &gone}});
    engine.destroy(gone);
    run(0.5f);
    EXPECT_NEAR(mover.transform().position().x, 1, 1e-5);
}

TEST_F(TweenTest, StopPauseAndResume) {
    SceneObject& child = engine.createObject("child", &obj);
    tw.moveTo(obj, {{"x", 1.f}, {"time", 1.f}, {"easetype", "linear"}});
    tw.moveTo(child, {{"y", 1.f}, {"time", 5.f}, {"easetype", "linear"}});
    run(0.25f);
    tw.pause(obj);
    run(0.5f);
    EXPECT_NEAR(x(), 0.25f, 1e-4);
    tw.resume(obj);
    // Only running time counts: 0.25 s before the pause, 0.125 s here and 0.125 s after
    // reactivation make 0.5 s, so x is 0.5.
    run(0.125f);
    obj.setActive(false); // rests with its object
    run(0.5f);
    obj.setActive(true);
    run(0.125f);
    EXPECT_NEAR(x(), 0.5f, 1e-4);
    tw.stop(obj);
    EXPECT_EQ(tw.count(obj), 0);
    EXPECT_EQ(tw.count(child), 1);
    tw.moveTo(obj, {{"x", 1.f}});
    // The second argument extends the stop to the children, so the child's 5 s tween goes as well.
    tw.stop(obj, true);
    EXPECT_EQ(tw.count(), 0);
    run(0.5f);
    EXPECT_NEAR(x(), 0.5f, 1e-4);
}

TEST_F(TweenTest, ByKindsOffsetFromTheStart) {
    obj.transform().setPosition({1, 1, 1});
    tw.moveBy(obj, {{"amount", Vec3(1, 0, -1)}, {"time", 0.25f}});
    tw.rotateBy(obj, {{"y", 90.f}, {"time", 0.25f}});
    run(0.5f);
    EXPECT_NEAR(glm::length(obj.transform().position() - Vec3(2, 1, 0)), 0, 1e-4);
    EXPECT_NEAR(obj.transform().eulerAngles().y, 90, 1e-3);
}

TEST(Ease, EndpointsNamesAndOvershoot) {
    for (int i = 0; i <= static_cast<int>(Ease::punch); ++i) {
        auto e = static_cast<Ease>(i);
        // Punch swings around its start and comes back to 0; the other eases end at 1. The loop
        // runs up to punch, so an ease added after it would go unchecked.
        float end = e == Ease::punch ? 0.f : 1.f;
        EXPECT_NEAR(evaluateEase(e, 0), 0, 1e-3) << i;
        EXPECT_NEAR(evaluateEase(e, 1), end, 1e-3) << i;
    }
    EXPECT_EQ(easeByName("EASEOUTBACK"), Ease::easeOutBack);
    EXPECT_EQ(easeByName("spring"), Ease::spring);
    // An unknown name gives the default ease rather than an error.
    EXPECT_EQ(easeByName("no such ease"), Ease::easeOutExpo);
    EXPECT_GT(evaluateEase(Ease::easeOutBack, 0.6f), 1.f);
    EXPECT_GT(evaluateEase(Ease::easeOutElastic, 0.1f), 1.f);
    EXPECT_LT(evaluateEase(Ease::easeOutSine, 0.5f), 1.f);
}
