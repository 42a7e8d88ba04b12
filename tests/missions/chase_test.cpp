// SPDX-License-Identifier: MIT
// Pursuers, runners, the siren, the car helpers, limb IK and the look-at movers.
#include "level_play/game_layers.h"
#include "level_play/play_fixture.h"
#include "missions/assign_ik.h"
#include "missions/chase_different_target.h"
#include "missions/chase_target.h"
#include "missions/keep_straight.h"
#include "missions/look_at_effect.h"
#include "missions/reset_car.h"
#include "missions/siren_play.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/traffic/traffic_car.h"

using namespace skylift;
using namespace skylift::testing;
using sky::Json;
using sky::Vec3;

namespace {

// Describes one scene object as JSON. The keys for behaviours and children are written only when
// there is something to put in them.
Json at(const std::string& name, Vec3 p, Json behaviours = Json::array(), Json children = Json::array()) {
    Json o = {{"name", name}, {"position", {p.x, p.y, p.z}}};
    if (!behaviours.empty()) o["behaviours"] = behaviours;
    if (!children.empty()) o["children"] = children;
    return o;
}
// A box 1 high centred at -0.5 has its top at y = 0, so actors placed at height 0 stand on it. It
// reaches 150 from the centre each way, and its layer is the one walkable() names.
Json ground() {
    return {{"name", "Ground"},
            {"layer", skylift::layers::Ground},
            {"position", {0, -0.5, 0}},
            {"behaviours", {{{"class", "BoxCollider"}, {"fields", {{"size", {300, 1, 300}}}}}}}};
}

// The navigation settings the play scene has.
Json walkable() {
    return {{"navigation", {{"walkableLayers", {skylift::layers::Ground}}}}};
}

// The play fixture with a small scene built from JSON in place of a real level. Tests place the
// actors by hand, which makes the distances exact.
struct Actors : PlayFixture {
    // Takes the list by value, so adding the ground leaves the caller's list alone. The objects
    // are in the scene before load(level) runs.
    void build(Json objects, int level = 5) {
        objects.push_back(ground());
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(Json{{"settings", walkable()}, {"objects", objects}},
                                              "actors.json", err))
            << err;
        load(level);
    }
    void place(const std::string& path, Vec3 p) { obj(path)->transform().setPosition(p); }
    // Dereferences without a check, so the path must name an object that has a NavMeshAgent.
    sky::NavMeshAgent& agent(const std::string& path) {
        return *obj(path)->getBehaviour<sky::NavMeshAgent>();
    }
};

// ---- pursuer ---------------------------------------------------------------------------

Json pursuer(bool agentEnabled = true, bool withTarget = true) {
    // The agent starts stopped, which keeps Police at the origin: the distance in a test is then
    // simply where Quarry stands. The group starts inactive, so finding it active means that it
    // was deployed.
    Json chase = {{"class", "ChaseTarget"}};
    if (withTarget) chase["fields"] = {{"target", "Quarry"}};
    return at(
        "Police", {0, 0, 0},
        {{{"class", "NavMeshAgent"}, {"enabled", agentEnabled}, {"fields", {{"isStopped", true}}}}, chase},
        {{{"name", "PoliceEnemies"}, {"active", false}}});
}

// `agentEnabled` is the state at the start and `deployed` the expected result. The agent's final
// state follows from the two.
struct PursuerCase {
    const char* name;
    float distance;
    bool agentEnabled;
    bool deployed;
};

} // namespace

// The limit is strict, and the cases at 50.0 and 49.9 stand on either side of it.
TEST_F(Actors, PursuerDeploysItsGroupOnlyCloserThanFifty) {
    const PursuerCase cases[] = {
        {"at 50.0 it keeps going", 50.0f, true, false},
        {"at 49.9 it stops and deploys", 49.9f, true, true},
        {"far away it chases", 200.f, true, false},
        {"with its agent off in the editor it waits, however close", 10.f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearScene(); // a clean scene for each case
        build({pursuer(c.agentEnabled), at("Quarry", {c.distance, 0, 0})});
        run(0.1f);
        EXPECT_EQ(active("Police/PoliceEnemies"), c.deployed);
        // Deploying switches the agent off: at 49.9 the group is out and the agent off, at 50.0 it
        // is the other way round. An agent that began disabled stays so, with no group out even at
        // 10.
        EXPECT_EQ(agent("Police").enabled(), c.agentEnabled && !c.deployed);
        // The measured distance is compared only for a pursuer whose agent was on at the start.
        if (c.agentEnabled) {
            EXPECT_NEAR(obj("Police")->getBehaviour<ChaseTarget>()->dist, c.distance, 0.01f);
        }
    }
}

TEST_F(Actors, PursuerFollowsAMovingTargetAndResumesWhenItsAgentIsEnabledAgain) {
    build({pursuer(), at("Quarry", {120, 0, 0})});
    // pursuer() builds the agent stopped, so it must be given a speed and released before it can
    // follow anything.
    agent("Police").speed = 10;
    agent("Police").isStopped = false;
    run(0.5f);
    EXPECT_NEAR(agent("Police").destination().x, 120, 0.5f);
    place("Quarry", {0, 0, 120});
    run(0.5f);
    EXPECT_NEAR(agent("Police").destination().z, 120, 0.5f) << "re-aimed every frame";
    // The quarry is nearly 120 away, so at speed 10 closing to under 50 takes about seven seconds.
    // Twelve leave room for turning and gathering speed.
    run(12);
    EXPECT_TRUE(active("Police/PoliceEnemies"));
    EXPECT_FALSE(agent("Police").enabled());
    // A gunner hands the chase back: the agent on, the group put away.
    obj("Police/PoliceEnemies")->setActive(false);
    // The quarry is moved far away before the agent is enabled. In the other order the pursuer
    // would resume within 50 of it and could deploy again at once.
    place("Quarry", {0, 0, -140});
    agent("Police").setEnabled(true);
    run(1);
    EXPECT_NEAR(agent("Police").destination().z, -140, 0.5f);
    EXPECT_FALSE(active("Police/PoliceEnemies"));
}

TEST_F(Actors, PursuerWithoutATargetSaysSoAndStands) {
    build({pursuer(true, false)});
    run(1);
    EXPECT_TRUE(logged("ChaseTarget: Police has no target; it waits"));
    EXPECT_FALSE(active("Police/PoliceEnemies"));
}

// ---- runner ----------------------------------------------------------------------------

namespace {

// Lines the points up at z = 60, ten apart from x = 40: ten of them end at x = 130, still on the
// ground box. The parent carries the SafePoints behaviour.
Json safePoints(int n) {
    Json pts = Json::array();
    for (int i = 0; i < n; ++i)
        pts.push_back(at("P" + std::to_string(i), {40.f + 10.f * static_cast<float>(i), 0, 60}));
    return at("Safe", {0, 0, 0}, {{{"class", "SafePoints"}}}, pts);
}

// The animator sits on a child, not on the runner itself. Leaving it out gives the runner that the
// missing animator message is about.
Json runner(bool withAnimator = true) {
    Json figure = Json::array();
    if (withAnimator)
        figure.push_back({{"name", "Man1"},
                          {"behaviours", {{{"class", "Animator"}, {"fields", {{"pose", "character"}}}}}}});
    return at("Runner", {0, 0, 0},
              {{{"class", "NavMeshAgent"}, {"fields", {{"speed", 4}}}}, {{"class", "ChaseDifferentTarget"}}},
              figure);
}

} // namespace

// Strict like the pursuer's limit, but at 30: the craft at exactly 30.0 leaves the runner
// standing. All of `once`, the agent and the "Run" flag must change together.
TEST_F(Actors, RunnerSetsOffOnlyWhenTheCraftIsCloserThanThirty) {
    struct Case {
        const char* name;
        float craft;
        bool runs;
    } cases[] = {
        {"at 30.0 nothing", 30.0f, false}, {"at 29.9 it runs", 29.9f, true}, {"at 5 it runs", 5.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearScene();
        build({safePoints(10), runner()});
        place("Heli", {c.craft, 0, 0});
        // Short on purpose: at speed 4 the runner covers at most 0.2 in this time, so the state
        // checked is that of the start.
        run(0.05f);
        auto& r = *obj("Runner")->getBehaviour<ChaseDifferentTarget>();
        EXPECT_EQ(r.once, c.runs);
        EXPECT_EQ(agent("Runner").enabled(), c.runs);
        EXPECT_EQ(obj("Runner/Man1")->getBehaviour<sky::Animator>()->getBool("Run"), c.runs);
        if (c.runs) {
            ASSERT_TRUE(r.target);
            // Any of the ten points is a valid pick, so the test checks the range of the index and
            // then that `target` is the entry of the play script's list at that index.
            EXPECT_GE(r.r, 0);
            EXPECT_LE(r.r, 9);
            EXPECT_EQ(r.target.get(), p().targets[static_cast<size_t>(r.r)].get());
            EXPECT_NEAR(agent("Runner").destination().x, r.target->transform().position().x, 0.01f);
        }
    }
}

// Here the limit is inclusive: exactly 1.0 counts as arrived, unlike the strict distances that set
// pursuers and runners going.
TEST_F(Actors, RunnerStopsWithinOneOfItsSafePointAndCanBeSetOffAgain) {
    struct Case {
        const char* name;
        float gap;
        bool stops;
    } cases[] = {{"exactly 1.0 stops", 1.0f, true}, {"1.01 keeps running", 1.01f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearScene();
        build({safePoints(10), runner()});
        // Far beyond 30, so the craft does not set the runner off while the test arranges a run by
        // hand.
        place("Heli", {500, 0, 500});
        run(0.05f);
        auto& r = *obj("Runner")->getBehaviour<ChaseDifferentTarget>();
        // Mid-run, standing still (its agent held), at `gap` from its safe point.
        r.once = true;
        r.target = p().targets[3];
        agent("Runner").setEnabled(true);
        // Without this the runner would close the gap itself: at full speed 4 it covers about 0.07
        // in 1/60 s, enough to bring 1.01 under the limit.
        agent("Runner").isStopped = true;
        place("Runner", r.target->transform().position() + Vec3(c.gap, 0, 0));
        obj("Runner/Man1")->getBehaviour<sky::Animator>()->setBool("Run", true);
        engine.frame(kFrame);
        EXPECT_EQ(r.once, !c.stops);
        EXPECT_NEAR(r.targetDist, c.gap, 1e-3f);
        EXPECT_EQ(agent("Runner").enabled(), !c.stops);
        EXPECT_EQ(obj("Runner/Man1")->getBehaviour<sky::Animator>()->getBool("Run"), !c.stops);
    }
    // Stopped, the craft sets it off again.
    place("Heli", obj("Runner")->transform().position());
    engine.frame(kFrame);
    EXPECT_TRUE(obj("Runner")->getBehaviour<ChaseDifferentTarget>()->once);
}

TEST_F(Actors, RunnerRunsToItsSafePointRoundTheOthers) {
    build({safePoints(10), runner()});
    place("Heli", {10, 0, 0});
    // `once` is false before the run begins as well as after it ends, so the time condition keeps
    // the wait from ending at the start. The farthest point is about 143 away, some 36 seconds at
    // speed 4, which the limit of 40 covers.
    float t = runUntil(
        [&] { return !obj("Runner")->getBehaviour<ChaseDifferentTarget>()->once && engine.time().time > 1; },
        40);
    EXPECT_GT(t, 0) << "never arrived";
    auto& r = *obj("Runner")->getBehaviour<ChaseDifferentTarget>();
    // Measured from the positions themselves, so the arrival does not rest on the runner's own
    // `targetDist`.
    EXPECT_LE(glm::length(r.target->transform().position() - obj("Runner")->transform().position()), 1.f);
    EXPECT_FALSE(agent("Runner").enabled());
}

TEST_F(Actors, FewerThanTenSafePointsArePickedAmongOnceLoggedAndNoneMeansNoRun) {
    build({safePoints(3), runner(false)});
    auto& r = *obj("Runner")->getBehaviour<ChaseDifferentTarget>();
    run(0.05f);
    EXPECT_TRUE(logged("ChaseDifferentTarget: Runner has no animator"));
    // Picks are made by calling AssignTarget directly, without any running. Forty of them make it
    // next to impossible that an index drawn from ten would stay under 3 by luck.
    for (int i = 0; i < 40; ++i) {
        r.AssignTarget();
        ASSERT_LT(r.r, 3);
        ASSERT_TRUE(r.target);
    }
    // Counts matching lines because logged() only tells whether there is one; a message repeated
    // at each pick would give about forty.
    int lines = 0;
    for (auto& l : engine.log().lines())
        lines += l.text.find("safe points, not ten") != std::string::npos;
    EXPECT_EQ(lines, 1) << "logged once, not at every pick";
    // With the list emptied, the craft comes within 1 of the runner. It must stay put with no
    // target, since setting `once` would start a run that has no end.
    p().targets.clear();
    place("Heli", {1, 0, 0});
    run(0.2f);
    EXPECT_FALSE(r.once) << "nowhere to run to";
    EXPECT_FALSE(r.target);
}

// ---- siren -----------------------------------------------------------------------------

TEST_F(Actors, SirenKeepsItsRhythmThroughAPauseAndOnlyTheSoundsStop) {
    build({at("Siren", {0, 0, 0},
              {{{"class", "AudioSource"}, {"fields", {{"clip", "siren1"}}}}, {{"class", "SirenPlay"}}},
              {{{"name", "Siren2"},
                {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "siren2"}}}}}}}})});
    p().start_level();
    auto* one = obj("Siren")->getBehaviour<sky::AudioSource>();
    auto* two = obj("Siren/Siren2")->getBehaviour<sky::AudioSource>();
    // Started with the scene, before the level ran: the first tone was held back. Both
    // tones are stopped by hand after each check, so a check sees only a fresh start.
    auto heard = [&](sky::AudioSource* s) {
        bool on = s->isPlaying();
        s->stop();
        return on;
    };
    const float t0 = engine.time().time; // scaled time since the scene started
    // The beats repeat every 7.5 seconds: tone one at 0, 7.5, 15 and 22.5, and tone two 1.5
    // seconds after it, at 1.5, 9 and 16.5.
    struct Step {
        float until; // scaled seconds from the scene's start
        bool pause;  // paused for 5 s of real time before this step
        bool one, two;
    } steps[] = {
        {1.4f, false, false, false}, // the first tone came before the level started
        {1.6f, false, false, true},  // 1.5: tone two
        {7.4f, false, false, false}, {7.6f, false, true, false}, // 7.5: tone one
        {8.9f, true, false, false},                              // a pause of 5 s: the clock stood still
        {9.1f, false, false, true},  // 9.0 in game time: tone two, right on the beat
        {15.1f, false, true, false}, // 15.0
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.until);
        if (s.pause) {
            // A pause is both the flag and a stopped clock. The time scale has to be 1 again
            // before the loops below, which wait on scaled time and would otherwise never end.
            gm().pause = true;
            engine.time().timeScale = 0;
            run(5);
            EXPECT_FALSE(heard(one));
            EXPECT_FALSE(heard(two));
            gm().pause = false;
            engine.time().timeScale = 1;
        }
        // Runs to 0.2 seconds before the check and silences both tones there, so only a start
        // within that window is heard. For 1.6 the window opens at 1.4 and holds the beat at 1.5;
        // for 7.4 it opens at 7.2 and holds none.
        while (engine.time().time - t0 < s.until - 0.2f)
            engine.frame(kFrame);
        heard(one);
        heard(two);
        while (engine.time().time - t0 < s.until)
            engine.frame(kFrame);
        EXPECT_EQ(heard(one), s.one);
        EXPECT_EQ(heard(two), s.two);
    }
    // Over: silence, but the beat goes on, and a running level hears it again on time.
    gm().game_over = true;
    // Goes from 15.1 past the beat at 16.5, where tone two would have started in a running level.
    while (engine.time().time - t0 < 16.6f)
        engine.frame(kFrame);
    EXPECT_FALSE(heard(two)) << "16.5: held back while the level is over";
    gm().game_over = false;
    while (engine.time().time - t0 < 22.4f)
        engine.frame(kFrame);
    // Clears anything tone one still has sounding, so that what is heard at 22.6 began after 22.4.
    // It comes 7.5 after the beat at 15, which shows that the silence did not shift the rhythm.
    heard(one);
    while (engine.time().time - t0 < 22.6f)
        engine.frame(kFrame);
    EXPECT_TRUE(heard(one)) << "22.5";
}

// ---- car helpers -----------------------------------------------------------------------

TEST_F(Actors, KeepStraightLevelsAndResetCarLiftsWhenSwitchedOff) {
    build({at("Car", {4, 7, -2}, {{{"class", "KeepStraight"}}, {{"class", "ResetCar"}}})});
    sky::Transform& t = obj("Car")->transform();
    t.setLocalRotation(sky::math::euler(12, 140, -20));
    // Reaches KeepStraight by the name of the message. Pitch 12 and roll -20 must go to zero while
    // the heading of 140 stays, so the car is levelled without being turned.
    obj("Car")->sendMessage("Straight");
    Vec3 e = t.localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_NEAR(e.y, 140, 1e-3f);
    // Switching the object off is what triggers ResetCar: the height goes from 7 to 2.8, and x and
    // z stay as they were.
    obj("Car")->setActive(false);
    EXPECT_EQ(t.localPosition(), Vec3(4, 2.8f, -2));
}

TEST_F(Actors, ATrafficCarPutBackOnTheRoadIsLevelledByItsKeepStraight) {
    build({at("Taxi", {0, 0, 0}, {{{"class", "TrafficCar"}}, {{"class", "KeepStraight"}}})});
    sky::TrafficCar& car = *obj("Taxi")->getBehaviour<sky::TrafficCar>();
    // Fatal when empty, because the test goes on to call it. By this point the KeepStraight on the
    // same object must have connected itself.
    ASSERT_TRUE(car.onPutBack) << "the car knows whom to tell";
    sky::Transform& t = obj("Taxi")->transform();
    t.setLocalRotation(sky::math::euler(30, 75, 10));
    car.onPutBack();
    EXPECT_NEAR(t.localEulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(t.localEulerAngles().z, 0, 1e-3f);
    EXPECT_NEAR(t.localEulerAngles().y, 75, 1e-3f);
    // Once the KeepStraight is gone the call reaches nothing.
    engine.destroy(*obj("Taxi")->getBehaviour<skylift::KeepStraight>());
    engine.frame(1.f / 60);
    t.setLocalRotation(sky::math::euler(30, 75, 10));
    // The callback must stay callable after its listener is gone and do nothing: the pitch of 30
    // is still there.
    car.onPutBack();
    EXPECT_NEAR(t.localEulerAngles().x, 30, 1e-3f);
}

// ---- limb IK ---------------------------------------------------------------------------

namespace {

// A figure whose right arm and left leg have two bones; the points are where the limbs go.
Json figure() {
    // Positions are relative to the parent bone, so a limb is a chain of offsets straight down.
    auto bone = [](const char* name, Vec3 p, Json kids = Json::array()) {
        return at(name, p, Json::array(), kids);
    };
    // The lengths decide what the goals can ask for. An arm is 0.3 + 0.3 = 0.6 long with its
    // shoulder at 1.4, a leg 0.4 + 0.4 = 0.8 with its hip at 0.8, so the feet rest at height 0.
    Json body = Json::array({
        bone("ArmR", {0.3f, 1.4f, 0}, {bone("ForearmR", {0, -0.3f, 0}, {bone("HandR", {0, -0.3f, 0})})}),
        bone("ArmL", {-0.3f, 1.4f, 0}, {bone("ForearmL", {0, -0.3f, 0}, {bone("HandL", {0, -0.3f, 0})})}),
        bone("LegL", {-0.1f, 0.8f, 0}, {bone("ShinL", {0, -0.4f, 0}, {bone("FootL", {0, -0.4f, 0})})}),
        bone("LegR", {0.1f, 0.8f, 0}, {bone("ShinR", {0, -0.4f, 0}, {bone("FootR", {0, -0.4f, 0})})}),
    });
    return at("Gunner", {0, 0, 0}, {{{"class", "Animator"}, {"fields", {{"pose", "character"}}}}}, body);
}

} // namespace

TEST_F(Actors, AssignIkWeightsAndGoalsFollowTheRules) {
    using G = sky::AvatarIKGoal;
    // Each row gives the state before one IK call and the weights and goals expected after it.
    struct Case {
        const char* name;
        bool ikActive;
        bool animatorOn;
        Json points;
        float rightHandW, otherW; // expected weights (others preset to 0.5)
        bool leftHandGoal, rightFootGoal;
    } cases[] = {
        {"off: only the right hand is let go", false, true, Json::object(), 0, 0.5f, false, false},
        {"on: every goal weighs 1, goals from the points",
         true,
         true,
         {{"rightHand", "PR"}, {"leftHand", "PL"}, {"rightFoot", "FR"}, {"leftFoot", "FL"}},
         1,
         1,
         true,
         true},
        {"on without points: weights only", true, true, Json::object(), 1, 1, false, false},
        {"animator switched off: nothing", true, false, {{"rightHand", "PR"}}, 0.5f, 0.5f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearScene();
        build({figure(), at("PR", {0.5f, 1.2f, 0.4f}), at("PL", {-0.4f, 1.1f, 0.4f}),
               at("FR", {0.2f, 0.1f, 0.3f}), at("FL", {-0.2f, 0, -0.2f}),
               at("Rig", {0, 0, 0},
                  {{{"class", "AssignIk"},
                    {"fields", {{"player", "Gunner"}, {"ikActive", c.ikActive}, {"IKPoints", c.points}}}}})});
        obj("PR")->transform().setRotation(sky::math::euler(0, 90, 0));
        auto* a = obj("Gunner")->getBehaviour<sky::Animator>();
        // Presets values that the rules never produce, a weight of 0.5 and a goal at (9, 9, 9), so
        // that a value left untouched can be told from one that was written.
        for (G g : {G::RightHand, G::LeftHand, G::RightFoot, G::LeftFoot}) {
            a->setIKPositionWeight(g, 0.5f);
            a->setIKRotationWeight(g, 0.5f);
            a->setIKPosition(g, Vec3(9));
        }
        a->setEnabled(c.animatorOn);
        auto* ik = obj("Rig")->getBehaviour<AssignIk>();
        // Called directly, with no frame in between, so the weights and goals read below are those
        // of this one call.
        ik->onAnimatorIk(0);
        EXPECT_FLOAT_EQ(a->getIKPositionWeight(G::RightHand), c.rightHandW);
        EXPECT_FLOAT_EQ(a->getIKRotationWeight(G::RightHand), c.rightHandW);
        for (G g : {G::LeftHand, G::RightFoot, G::LeftFoot}) {
            EXPECT_FLOAT_EQ(a->getIKPositionWeight(g), c.otherW);
            EXPECT_FLOAT_EQ(a->getIKRotationWeight(g), c.otherW);
        }
        // Compares the outcome of the equality with the flag, so a single line covers both ways:
        // the goal equals the point where it should, and is still the preset where it should not.
        EXPECT_EQ(a->getIKPosition(G::LeftHand) == Vec3(-0.4f, 1.1f, 0.4f), c.leftHandGoal);
        EXPECT_EQ(a->getIKPosition(G::RightFoot) == Vec3(0.2f, 0.1f, 0.3f), c.rightFootGoal);
        if (c.rightFootGoal) {
            // The dot product of two unit quaternions is 1 when they are the same rotation. The
            // foot is compared with the identity, and there fabs also accepts the negated
            // quaternion, which stands for the same rotation.
            EXPECT_NEAR(glm::dot(a->getIKRotation(G::RightHand), sky::math::euler(0, 90, 0)), 1, 1e-4f);
            EXPECT_NEAR(std::fabs(glm::dot(a->getIKRotation(G::RightFoot), sky::Quat(1, 0, 0, 0))), 1, 1e-4f)
                << "feet get no goal rotation";
        }
    }
}

TEST_F(Actors, TheIkPassBendsTwoBoneLimbsOntoTheirGoals) {
    build({figure(), at("PR", {0.5f, 1.2f, 0.4f}), at("FL", {-0.2f, 0.1f, 0.25f}),
           at("Rig", {0, 0, 0},
              {{{"class", "AssignIk"},
                {"fields",
                 {{"player", "Gunner"},
                  {"ikActive", true},
                  {"IKPoints", {{"rightHand", "PR"}, {"leftFoot", "FL"}}}}}}})});
    // Lets the whole pass run inside the engine's frames. Both goals are within reach: the hand's
    // is about 0.49 from the shoulder, under 0.6, and the foot's about 0.75 from the hip, under
    // 0.8.
    run(0.1f);
    auto hand = obj("Gunner/ArmR/ForearmR/HandR")->transform().position();
    auto foot = obj("Gunner/LegL/ShinL/FootL")->transform().position();
    EXPECT_LT(glm::length(hand - Vec3(0.5f, 1.2f, 0.4f)), 0.01f);
    EXPECT_LT(glm::length(foot - Vec3(-0.2f, 0.1f, 0.25f)), 0.01f);
    // The right foot has its weight but no point: it stays where the pose put it.
    auto free = obj("Gunner/LegR/ShinR/FootR")->transform().position();
    // The tolerance is wider than for the limbs with goals, which leaves the pose itself room to
    // move the foot slightly from its rest position.
    EXPECT_LT(glm::length(free - Vec3(0.1f, 0, 0)), 0.05f) << free.x << " " << free.y << " " << free.z;
    // Out of reach: the limb points straight at the goal.
    place("PR", {3, 1.4f, 0});
    run(0.1f);
    hand = obj("Gunner/ArmR/ForearmR/HandR")->transform().position();
    // The goal is level with the shoulder at (0.3, 1.4), so the stretched arm of 0.6 ends at x =
    // 0.3 + 0.6 = 0.9, at the same height.
    EXPECT_NEAR(hand.y, 1.4f, 0.02f);
    EXPECT_NEAR(hand.x, 0.9f, 0.02f);
}

// A figure carried by something turned and moved (a gunner on a truck) meets its goals
// in the world as one standing alone does, hands turned to their goal's rotation.
TEST_F(Actors, TheIkPassMeetsWorldGoalsBelowATurnedCarrier) {
    Json truck = at("Truck", {5, 0.5f, -3}, Json::array(), Json::array({figure()}));
    // Added by hand because at() writes no rotation. The quarter turn puts the right shoulder at
    // about (5, 1.9, -3.3), so a solver that took the world goals for local ones would miss them.
    truck["rotation"] = {0, 90, 0};
    Json hold = at("PR", {5.2f, 1.55f, -3.15f});
    hold["rotation"] = {0, 45, 30};
    build({truck, hold, at("FL", {4.9f, 0.7f, -2.8f}),
           at("Rig", {0, 0, 0},
              {{{"class", "AssignIk"},
                {"fields",
                 {{"player", "Truck/Gunner"},
                  {"ikActive", true},
                  {"IKPoints", {{"rightHand", "PR"}, {"leftFoot", "FL"}}}}}}})});
    run(0.1f);
    const sky::Transform& hand = obj("Truck/Gunner/ArmR/ForearmR/HandR")->transform();
    EXPECT_LT(glm::length(hand.position() - Vec3(5.2f, 1.55f, -3.15f)), 0.01f);
    // The absolute value is needed because a quaternion and its negative are the same rotation,
    // and either may come out of the chain of parents.
    EXPECT_NEAR(std::fabs(glm::dot(hand.rotation(), obj("PR")->transform().rotation())), 1, 1e-4f);
    const Vec3 foot = obj("Truck/Gunner/LegL/ShinL/FootL")->transform().position();
    EXPECT_LT(glm::length(foot - Vec3(4.9f, 0.7f, -2.8f)), 0.01f);
}

TEST_F(Actors, ACharacterWithoutAnAnimatorIsNamedAndTheLevelPlaysOn) {
    build({at("Statue", {0, 0, 0}),
           at("Rig", {0, 0, 0},
              {{{"class", "AssignIk"}, {"fields", {{"player", "Statue"}, {"ikActive", true}}}}})});
    // The statue has no Animator. The test asks for the message that names the rig, and the frames
    // must still run with IK switched on.
    run(0.1f);
    EXPECT_TRUE(logged("AssignIk: Rig has no character animator to drive"));
}

TEST_F(Actors, AnimatorCrossFadesBetweenItsStates) {
    build({figure()});
    auto* a = obj("Gunner")->getBehaviour<sky::Animator>();
    run(0.5f);
    EXPECT_EQ(a->state(), sky::Animator::State::Idle);
    a->setBool("GunPlay", true);
    // The state changes within this one frame, while the bones only begin to move: the test reads
    // the two separately.
    engine.frame(kFrame);
    EXPECT_EQ(a->state(), sky::Animator::State::GunPlay);
    const float early = obj("Gunner/ArmR")->transform().localEulerAngles().x;
    run(0.5f);
    // Wrapped before comparing, since Euler angles may come back as 275 where the pose means -85.
    const float settled = sky::math::wrapAngle(obj("Gunner/ArmR")->transform().localEulerAngles().x);
    EXPECT_NEAR(settled, -85, 1) << "the aim pose once faded in";
    // After one frame the arm must still be more than 20 degrees from the aim. A cut without a
    // fade would already put it there.
    EXPECT_GT(std::fabs(sky::math::wrapAngle(early) - settled), 20)
        << "no jump: the first frame is still near idle";
    // "GunPlay" stays true throughout, which gives the shot a state to return to when it ends.
    a->setTrigger("Shoot");
    engine.frame(kFrame);
    EXPECT_EQ(a->state(), sky::Animator::State::Shoot);
    run(0.4f);
    EXPECT_EQ(a->state(), sky::Animator::State::GunPlay) << "a shot falls back to aiming";
    a->setBool("GunPlay", false);
    a->setBool("Run", true);
    engine.frame(kFrame);
    EXPECT_EQ(a->state(), sky::Animator::State::Run);
}

// ---- look-at movers ----------------------------------------------------------------------

TEST_F(Actors, LookAtEffectCirclesOnAWinBacksOffOnALossAndOnlyCirclesWithBoth) {
    // The row with both flags set expects the same sideways move as a win, so the win takes
    // precedence over the loss and the two moves are not added.
    struct Case {
        const char* name;
        bool completed, over;
        Vec3 move; // per second, in its own frame before turning
    } cases[] = {{"won", true, false, {2, 0, 0}},
                 {"lost", false, true, {0, 0, -3}},
                 {"both", true, true, {2, 0, 0}},
                 {"neither", false, false, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearScene();
        build({at("Target", {0, 0, 50}),
               at("Cam", {0, 0, 0},
                  {{{"class", "Look_AtEffect"},
                    {"fields", {{"mainTarget", "Target"}, {"rightSpeed", 2}, {"backSpeed", 3}}}}})});
        gm().level_completed = c.completed;
        gm().game_over = c.over;
        // One frame only: the mover turns to its target as it goes, so after more frames the path
        // would no longer lie along the starting axes.
        engine.frame(kFrame);
        Vec3 p = obj("Cam")->transform().position();
        // The speeds are per second, so one frame moves the camera by speed times kFrame: at 1/60
        // s, 2 to the side gives about 0.033 and 3 backwards about -0.05.
        EXPECT_NEAR(p.x, c.move.x * kFrame, 1e-4f);
        EXPECT_NEAR(p.z, c.move.z * kFrame, 1e-4f);
        Vec3 f = obj("Cam")->transform().forward();
        // The direction is taken from the position after the move, so aiming from the old position
        // would show as an error. In the row with neither flag the mover stands still but must
        // still face its target.
        EXPECT_GT(glm::dot(f, glm::normalize(Vec3(0, 0, 50) - p)), 0.9999f) << "looks at its target";
        // Puts the win and loss flags back, so no case hands its outcome on to what runs after it.
        resetGameManager(engine);
    }
}
