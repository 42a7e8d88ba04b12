// SPDX-License-Identifier: MIT
// Level 1 of the real play scene flown by a scripted pilot through the on-screen controls:
// deliveries in lift mode, a landing on the pad, a crash into the river.
#include "aircraft/weapons/ai/ai_look.h"
#include "level_play/check_distance.h"
#include "level_play/pilot.h"
#include "platform/engine.h"

using namespace skylift;
using namespace skylift::testing;

// Flies real levels by steering and held buttons until the game state shows that a goal was met,
// then checks the outcome. Each test opens with begin(level), moves the craft with hoverOver or
// with a loop of hold and steer calls, and reads results through gm(), obj() and active(). The
// tests that make a recording add their expectations to rec as text, and rec.save comes last so
// that it has them all. Tests that sink the craft turn holdHeight off before they use Shift to go
// down.
TEST_F(Pilot, LevelOneIsWonByFourDeliveriesInLiftMode) {
    begin(1);
    p().ParticlesOnOff(); // lift mode on
    // The mode is switched by a direct call on the behaviour, not by a control, so the same call
    // is written into the recording by hand.
    rec.line("call play ParticlesOnOff");
    const char* pickUps[] = {"Level1/Men1", "Level1/Men2", "Level1/Animal3", "Level1/Animal4"};
    int delivered = 0;
    for (const char* path : pickUps) {
        sky::SceneObject* o = obj(path);
        ASSERT_NE(o, nullptr) << path;
        // Read once, before the flight: the goal stays where the pick-up stood, even while the
        // pick-up itself is drawn up.
        sky::Vec3 at = o->transform().position();
        bool captured = hoverOver(
            at, [&] { return !o->activeSelf(); }, 60);
        // Printed ahead of the assertion, so a flight that missed its pick-up is shown too.
        if (getenv("PILOT_DEBUG"))
            std::printf("%s at %g %g %g craft %g %g %g yaw %g\n", path, at.x, at.y, at.z,
                        heli->transform().position().x, heli->transform().position().y,
                        heli->transform().position().z, heli->transform().eulerAngles().y);
        ASSERT_TRUE(captured) << path << " not captured; craft at " << heli->transform().position().x << ", "
                              << heli->transform().position().z;
        ++delivered;
        // The count runs down and must already have dropped when the pick-up goes inactive: 4 - 1
        // = 3 after the first delivery, 4 - 4 = 0 after the last.
        EXPECT_EQ(gm().totalPickUps, 4 - delivered);
    }
    EXPECT_TRUE(gm().level_completed);
    // level_completed is set with the last delivery, but the screen follows later, so the game
    // runs on before the screen is looked for.
    fly(3.2f);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
    EXPECT_FALSE(gm().game_over);
    rec.line("expect GameManager totalPickUps == 0");
    rec.line("expect GameManager level_completed == true");
    rec.line("expect GameManager game_over == false");
    rec.line("expect UICamera/level_complete_screen active == true");
    for (const char* path : pickUps)
        rec.line(std::string("expect ") + path + " activeSelf == false");
    rec.line("expect pref Level == 2");
    expectWonLine("Everyone is safe.");
    rec.save("level_1_deliveries",
             "# Level 1 flown by a scripted pilot on the touch controls: in lift mode it hovers over\n"
             "# each of the four pick-ups until it is drawn up and delivered; the last delivery wins.\n"
             "# Recorded by tests/level_play/pilot_test.cpp (PILOT_RECORD=tests/e2e).\n");
}

TEST_F(Pilot, LevelOneIsWonByLandingOnThePad) {
    begin(1);
    // From here the Shift input sets the height; with the height held, the craft could not sink
    // onto the pad.
    holdHeight = false;
    sky::Vec3 pad = obj("Level1/LandingSpot1")->transform().position();
    ASSERT_TRUE(hoverOver(
        pad,
        [&] {
            // Only the distance over the ground counts, since the craft is still high above the
            // pad. One unit off in both x and z gives about 1.41, which is near enough.
            return glm::distance(sky::Vec2(heli->transform().position().x, heli->transform().position().z),
                                 sky::Vec2(pad.x, pad.z)) < 2.0f;
        },
        60));
    bool full = false;
    for (float t = 0; t < 20 && !full; t += kFrame) {
        // Shift and steering are renewed on each pass, so the craft is kept over the pad all the
        // way down.
        hold("Shift", -1);
        steer(pad);
        full = obj("Landing")->getBehaviour<checkDistance>() && gm().level_completed;
    }
    hold("Shift", 0);
    ASSERT_TRUE(full) << "craft at " << heli->transform().position().y << " over a pad at " << pad.y;
    // Counted from the moment the win was seen, so this measures the delay before the screen and
    // leaves out the descent.
    float shown = 0;
    while (!active("UICamera/level_complete_screen") && shown < 10) {
        tick();
        shown += kFrame;
    }
    EXPECT_GT(shown, 3.5f) << "4 s after the landing was handled";
    EXPECT_FALSE(gm().game_over);
    EXPECT_EQ(gm().totalPickUps, 4) << "won by the landing alone";
    rec.line("expect GameManager level_completed == true");
    rec.line("expect GameManager totalPickUps == 4");
    rec.line("expect UICamera/level_complete_screen active == true");
    rec.line("expect pref Level == 2");
    expectWonLine("A clean landing on the pad.");
    rec.save("level_1_landing",
             "# Level 1 won by landing: a scripted pilot flies to the marked pad and sinks onto it;\n"
             "# the landing bar fills, the screen fades and the level-complete screen follows.\n"
             "# Recorded by tests/level_play/pilot_test.cpp (PILOT_RECORD=tests/e2e).\n");
}

TEST_F(Pilot, SinkingIntoTheRiverBlowsTheCraftUp) {
    begin(1);
    holdHeight = false;
    sky::Vec3 river(485, 0, 122.5f);
    // The condition never holds, so hoverOver uses up its whole limit just to bring the craft over
    // the river. Its false result is expected, and the "|| true" lets the test go on.
    ASSERT_TRUE(hoverOver(
                    river, [&] { return false; }, 4) ||
                true);
    for (float t = 0; t < 30 && !gm().game_over; t += kFrame) {
        hold("Shift", -1);
        steer(river);
    }
    hold("Shift", 0);
    ASSERT_TRUE(gm().game_over) << "craft at y " << heli->transform().position().y;
    // The text has no closing quote after River, so any object whose name starts that way will
    // match.
    EXPECT_TRUE(logged("crash into \"River"));
    float shown = runUntil([&] { return active("UICamera/game_over_screen_1"); }, 3);
    EXPECT_NEAR(shown, 1.5f, 0.1f);
}

// The parameter is the level number; the scene paths and the recording's name are built from it.
class ThreeLandings : public Pilot, public ::testing::WithParamInterface<int> {};

// Levels 7 and 9: the ledges are landed in turn; the first two hand the controls back,
// the third wins.
TEST_P(ThreeLandings, TheThirdLedgeWinsTheLevel) {
    const int level = GetParam();
    begin(level);
    holdHeight = false;
    for (int spot = 1; spot <= 3; ++spot) {
        std::string path = "Level" + std::to_string(level) + "/LandingSpot" + std::to_string(spot);
        // Asked again for each spot: if a landing does not bring up the next spot, the test ends
        // here and not after a long flight.
        ASSERT_TRUE(active(path)) << "the spot to land on shows";
        sky::Vec3 pad = obj(path)->transform().position();
        auto over = [&] {
            sky::Vec3 h = heli->transform().position();
            return std::hypot(h.x - pad.x, h.z - pad.z) < 2.0f;
        };
        // clear the hills on the way; a crane over the last ledge must be at rest first
        if (spot > 1) {
            hold("Shift", 0);
            ASSERT_TRUE(waitForRest(heli->transform().position(), 30, 20));
        }
        hold("Shift", 1);
        ASSERT_TRUE(hoverOver(pad, over, 60)) << path;
        // above the cranes' jibs; sink past them while they rest away from the spot
        ASSERT_TRUE(waitForRest(pad, 30, 20)) << path;
        // once must be false again when the next descent starts. If it were still set from the
        // landing before, the loop would end on its first pass with the craft high above the
        // ledge.
        checkDistance* bar = obj("Landing")->getBehaviour<checkDistance>();
        bool handled = false;
        for (float t = 0; t < 25 && !handled; t += kFrame) {
            hold("Shift", -1);
            steer(pad);
            handled = bar->once;
        }
        ASSERT_TRUE(handled) << path << ": craft at y " << heli->transform().position().y << ", pad at "
                             << pad.y;
        hold("Shift", 0);
        fly(5.3f);
        // Only the first two landings are counted, giving 1 and then 2. The third wins instead,
        // which is why the recording expects int_Counter to be 2 at the end.
        if (spot < 3) {
            EXPECT_EQ(p().int_Counter, spot);
            EXPECT_TRUE(active("UICamera/heliUI")) << "the controls come back after a counted landing";
            EXPECT_FALSE(gm().level_completed);
        }
    }
    EXPECT_TRUE(gm().level_completed);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
    EXPECT_FALSE(gm().game_over);
    rec.line("expect GameManager level_completed == true");
    rec.line("expect GameManager game_over == false");
    rec.line("expect play play.int_Counter == 2");
    rec.line("expect UICamera/level_complete_screen active == true");
    rec.line("expect pref Level == 0");
    expectWonLine("All three landings made.");
    rec.save("level_" + std::to_string(level) + "_landings",
             "# Level " + std::to_string(level) + " won by landing on its three ledges in turn" +
                 (level == 9 ? ", each under a swinging crane:\n# the pilot waits above the jib until it "
                               "rests away from the ledge, then sinks past it.\n"
                             : ":\n# the first two landings hand the controls back, the third wins.\n") +
                 "# Recorded by tests/level_play/pilot_test.cpp (PILOT_RECORD=tests/e2e).\n");
}

// The suffix replaces the plain index in the test names, so they end in Level7 and Level9.
INSTANTIATE_TEST_SUITE_P(Ledges, ThreeLandings, ::testing::Values(7, 9),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });

class EveryLevel : public Pilot, public ::testing::WithParamInterface<int> {};

// Every pick-up of every level can be flown to and delivered: none stands in water, in
// a building or out of the beam's reach.
TEST_P(EveryLevel, AllItsPickUpsCanBeDelivered) {
    const int level = GetParam();
    begin(level);
    // Only the placement counts here; level 10's turrets have end-to-end runs of their own.
    for (auto* look : engine.findBehaviours<Aerokit::Weapons::AI::AILook>())
        look->sceneObject().setActive(false);
    p().ParticlesOnOff();
    sky::SceneObject* set = obj("Level" + std::to_string(level));
    std::vector<sky::SceneObject*> pickUps;
    // Only direct children of the level set are looked at; a tagged object nested deeper would be
    // missed and the count below would not match.
    for (sky::Transform* c : set->transform().children())
        if (c->sceneObject().compareTag("Men") || c->sceneObject().compareTag("Animal"))
            pickUps.push_back(&c->sceneObject());
    // The list must agree with the game's own count, as the level is won only when that count is
    // used up.
    ASSERT_EQ(static_cast<int>(pickUps.size()), gm().totalPickUps);
    for (sky::SceneObject* o : pickUps) {
        sky::Vec3 at = o->transform().position();
        bool got = false;
        for (float t = 0; t < 60 && !got; t += kFrame) {
            // Runners move: follow them over the ground (not up the beam).
            sky::Vec3 now = o->transform().position();
            // The height aimed at is the lower of the pick-up's present height and its starting
            // height plus 1. A pick-up that started at 10 and is lifted to 14 gives 11; a runner
            // that has gone down to 8 gives 8.
            steer({now.x, std::min(now.y, at.y + 1), now.z});
            got = !o->activeSelf();
        }
        // Not fatal, so one pick-up that can't be reached does not hide the results for the rest;
        // only a lost game ends the loop early.
        EXPECT_TRUE(got) << o->name() << " at " << at.x << ", " << at.y << ", " << at.z << "; craft at "
                         << heli->transform().position().x << ", " << heli->transform().position().y << ", "
                         << heli->transform().position().z;
        if (gm().game_over) break;
    }
    EXPECT_FALSE(gm().game_over);
    EXPECT_TRUE(gm().level_completed);
}

// The end of Range is left out, so this runs levels 2 to 10.
INSTANTIATE_TEST_SUITE_P(TwoToTen, EveryLevel, ::testing::Range(2, 11),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });
