// SPDX-License-Identifier: MIT
// Moving hurdles: the timing of their legs, the freeze at game over, and a hurdle whose
// legs take no time.
#include <cmath>
#include <string>
#include <vector>

#include "level_play/play_fixture.h"
#include "missions/hurdles_movement.h"
#include "platform/engine.h"
#include "platform/tween/tweens.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

sky::Json hurdle(const std::string& name, const char* work, const char* axis, float start, float target,
                 float time, float delay, float startWait) {
    sky::Json pos = {0, 0, 0}, rot = {0, 0, 0};
    // Maps "x", "y", "z" to 0, 1, 2 by character distance, so the axis must be one of these
    // lowercase letters; any other would index outside the vector.
    const int a = axis[0] - 'x';
    (std::string(work) == "Rotation" ? rot : pos)[a] = start;
    return {{"name", name},
            {"position", pos},
            {"rotation", rot},
            {"behaviours",
             {{{"class", "HurdlesMovement"},
               {"fields",
                {{"work", work},
                 {"axis", axis},
                 {"targetValue", target},
                 {"time", time},
                 {"delay", delay},
                 {"startWait", startWait}}}}}}};
}

// Tests give times on the scene's own clock, counted from its first frame, instead of adding up
// intervals.
struct Hurdles : PlayFixture {
    // Hurdles stand at the root so they start on the scene's first frame: after
    // `build` one frame of their life has passed.
    void build(std::vector<sky::Json> hurdles) {
        sky::Json scene = playSceneJson();
        for (auto& h : hurdles)
            scene["objects"].push_back(h);
        engine.prefs().setInt("levelConditions", 4);
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(scene, "hurdles.json", err)) << err;
        engine.frame(kFrame);
        elapsed = kFrame;
    }
    float elapsed = 0;
    // Takes an absolute time and runs only the difference: after runTo(5), runTo(5.1f) advances
    // 0.1 s. Times must therefore rise within a test, including the samples of a table row.
    void runTo(float t) {
        run(t - elapsed);
        elapsed = t;
    }
    float value(const char* name, const char* work, int axis) {
        sky::Transform& t = obj(name)->transform();
        // Local values match the ones written into the scene because the hurdles have no parent.
        return std::string(work) == "Rotation" ? t.localEulerAngles()[axis] : t.localPosition()[axis];
    }
};

struct Sample {
    float at;
    float value;
};
// One table row. Its name also becomes part of the test's name, so it must be unique and use only
// letters and digits.
struct Timing {
    const char* name;
    const char* work;
    const char* axis;
    float start, target;
    std::vector<Sample> samples;
};
// Lets GoogleTest print a failing row by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Timing& t) {
    return os << t.name;
}

// WithParamInterface adds only the parameter, since the fixture already brings the test base
// class; TEST_P needs both.
class HurdleTiming : public Hurdles, public ::testing::WithParamInterface<Timing> {};

} // namespace

// time 2, delay 1, startWait 3: still until 4 s, at the target at 6 s, back at 9 s,
// and round again without end.
TEST_P(HurdleTiming, LegsFollowTheWaitDelayAndTime) {
    const Timing& c = GetParam();
    build({hurdle("H", c.work, c.axis, c.start, c.target, 2, 1, 3)});
    const int a = c.axis[0] - 'x';
    // After one frame r already holds the start value on the moving axis, which is the end the
    // return leg comes back to.
    EXPECT_NEAR(obj("H")->getBehaviour<HurdlesMovement>()->r, c.start, 1e-3f);
    for (const Sample& s : c.samples) {
        runTo(s.at);
        // A leg ends on a frame and the next starts on the following one, so a frame's
        // worth of travel per leg is the tolerance.
        EXPECT_NEAR(value("H", c.work, a), s.value, std::fabs(c.target - c.start) * 0.04f)
            << "at " << s.at << " s";
    }
}

// One round lasts 6 s: 2 out, 1 waiting, 2 back, 1 waiting. The first leg out runs from 4 to 6 s
// and the second from 10 to 12 s, so 11 s is halfway again. The sample at 4.2 s also pins a
// constant speed: 0.2 of 2 s gives 1 of 10, where a smoothstep start would give only about 0.3.
// Midpoints alone could not tell these apart.
INSTANTIATE_TEST_SUITE_P(
    Table, HurdleTiming,
    ::testing::Values(
        Timing{"SlideAlongX",
               "Position",
               "x",
               0,
               10,
               {{3.0f, 0},
                {3.95f, 0},
                {4.2f, 1},
                {5, 5},
                {6, 10},
                {6.9f, 10},
                {8, 5},
                {9, 0},
                {9.9f, 0},
                {11, 5},
                {12, 10},
                {15, 0}}},
        Timing{"LiftAlongYFromAnOffset", "Position", "y", 4, -2, {{4, 4}, {5, 1}, {6, -2}, {9, 4}}},
        Timing{"SwingAboutZ", "Rotation", "z", 0, 90, {{4, 0}, {5, 45}, {6, 90}, {7, 90}, {8, 45}, {9, 0}}},
        Timing{
            "TurnAboutYFromItsStartAngle", "Rotation", "y", 30, 150, {{4, 30}, {5, 90}, {6, 150}, {9, 30}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Hurdles, GameOverDuringALegFreezesItWhereItIs) {
    build({hurdle("H", "Position", "x", 0, 10, 2, 1, 3)});
    runTo(5);
    gm().game_over = true;
    runTo(5.1f);
    const float x = value("H", "Position", 0);
    // At 5 units per second the hurdle would be at 5.5 by 5.1 s if it kept moving. The band ends
    // at 5.45, so it must have stopped shortly after game over.
    EXPECT_NEAR(x, 5.25f, 0.2f);
    EXPECT_TRUE(obj("H")->getBehaviour<HurdlesMovement>()->once);
    // Long enough for several more legs to have started, at 7, 10, 13, 16 and 19 s.
    runTo(20);
    EXPECT_FLOAT_EQ(value("H", "Position", 0), x) << "no leg goes on, none starts";
}

TEST_F(Hurdles, GameOverBeforeTheFirstLegKeepsItAtTheStart) {
    build({hurdle("H", "Rotation", "y", 0, 90, 2, 1, 3)});
    // Still inside the 3 s start wait; the first leg would begin at 4 s, so running on to 12 s
    // gives it ample time to start wrongly.
    runTo(2);
    gm().game_over = true;
    runTo(12);
    EXPECT_NEAR(value("H", "Rotation", 1), 0, 1e-3f);
    EXPECT_EQ(engine.tweens().count(*obj("H")), 0) << "Target starts no tween after game over";
}

TEST_F(Hurdles, GameOverWhileWaitingAtTheTargetStartsNoReturn) {
    build({hurdle("H", "Position", "z", 0, 8, 2, 1, 3)});
    // Halfway through the wait at the target, which lasts from 6 to 7 s. Without the game over
    // check the hurdle would be back at 0 by 15 s, so the end time tells the two outcomes apart.
    runTo(6.5f);
    gm().game_over = true;
    runTo(15);
    EXPECT_NEAR(value("H", "Position", 2), 8, 1e-3f);
}

TEST_F(Hurdles, ALegOfNoTimeIsLoggedAndTheHurdleStandsWhileTheLevelPlaysOn) {
    // Start 2 and target 10 differ so that standing still can be told from jumping straight to the
    // target. The second hurdle shows that the bad one does not stop the others.
    build({hurdle("Stuck", "Position", "x", 2, 10, 0, 0, 0),
           hurdle("Moving", "Position", "x", 0, 10, 2, 1, 3)});
    EXPECT_TRUE(logged("hurdle \"Stuck\": time 0 s per leg is not a movement; it stands still"));
    runTo(6);
    EXPECT_NEAR(value("Stuck", "Position", 0), 2, 1e-4f);
    // A leg of no length must not create a tween at all, not even one that ends at once.
    EXPECT_EQ(engine.tweens().count(*obj("Stuck")), 0);
    EXPECT_NEAR(value("Moving", "Position", 0), 10, 0.15f) << "the other hurdles keep moving";
    EXPECT_FALSE(gm().game_over);
}
