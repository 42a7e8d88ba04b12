// SPDX-License-Identifier: MIT
// The flood, the ring run, the mountain pass, the ledges and the cliffs of the real play
// scene flown by the scripted pilot: each is won its own way, and each one's own hazard
// ends it. With PILOT_RECORD=tests/e2e the flights become the level_*.sky scripts.
#include "level_play/pilot.h"
#include "platform/engine.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

// Flies levels 2, 3, 4, 7 and 9 of the play scene by stick input and checks the win or crash that
// follows. A test calls begin first, which loads the level and sets heli, then moves the craft
// with flyUntil, deliverAll or sinkUntilOver, and ends with expectWon or expectCrash. Those two
// run further frames themselves and add expect lines to the recording, so the order of calls is
// also the order of the script. The holdHeight flag decides who works the lift: steer while it is
// on, the helpers here while it is off.
struct LevelPilot : Pilot {
    void SetUp() override {
        Pilot::SetUp();
        holdHeight = false;
    }
    // A missing object fails the test without stopping it, and the origin stands in for its
    // position.
    sky::Vec3 at(const std::string& path) {
        sky::SceneObject* o = obj(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->transform().position() : sky::Vec3(0);
    }
    float craftY() { return heli->transform().position().y; }
    // Height is left out, so callers may pass targets whose y is 0 and give the flying height
    // separately.
    float flatDistance(sky::Vec3 a) {
        sky::Vec3 h = heli->transform().position();
        return std::hypot(h.x - a.x, h.z - a.z);
    }
    // One frame towards (x, z) at height y.
    float steerAt(sky::Vec3 target, float y) {
        y += courseOffset().y;
        const float h = craftY();
        // Shift must be set before steer, because steer runs the frame. The 0.6 m dead band stops
        // the lift from flipping each frame: for y = 16 the craft climbs below 15.4, sinks above
        // 16.6 and leaves the lift alone between.
        hold("Shift", h < y - 0.6f ? 1.f : (h > y + 0.6f ? -1.f : 0.f));
        return steer(target);
    }
    // The condition is tested after each frame, and limit counts simulated seconds. A crash does
    // not end the loop unless done asks about it, and the axes stay as the last frame held them
    // when this returns.
    template <class F> bool flyUntil(sky::Vec3 target, float y, F done, float limit) {
        for (float t = 0; t < limit; t += kFrame) {
            steerAt(target, y);
            if (done()) return true;
        }
        return false;
    }
    // Delivers the level's pick-ups in turn, as the lift tests do.
    void deliverAll(const std::string& set) {
        // From here steer works the lift itself, coming down to about 12 m above a pick-up once it
        // is within 25 m on the flat.
        holdHeight = true;
        p().ParticlesOnOff();
        rec.line("call play ParticlesOnOff");
        std::vector<sky::SceneObject*> pickUps;
        // Only direct children with one of the two tags count, and the list is made before the
        // flight starts, so later changes to the children do not disturb the loop.
        for (sky::Transform* c : obj(set)->transform().children())
            if (c->sceneObject().compareTag("Men") || c->sceneObject().compareTag("Animal"))
                pickUps.push_back(&c->sceneObject());
        for (sky::SceneObject* o : pickUps) {
            // A pick-up that went inactive while the craft was busy with another needs no visit.
            if (!o->activeSelf()) continue;
            // Delivery is recognised by the pick-up going inactive, with 60 seconds allowed for
            // each. ASSERT returns from the enclosing function, which is why this helper returns
            // void.
            ASSERT_TRUE(hoverOver(
                o->transform().position(), [&] { return !o->activeSelf(); }, 60))
                << o->name();
        }
        holdHeight = false;
    }
    // Sinks where the craft is until something ends the level, at most `limit` seconds.
    bool sinkUntilOver(sky::Vec3 over, float limit) {
        // The test for game over comes before each frame, so a craft that has already crashed
        // flies no further. This needs holdHeight off, or steer would replace the downward Shift
        // with its own.
        for (float t = 0; t < limit && !gm().game_over; t += kFrame) {
            hold("Shift", -1);
            steer(over);
        }
        hold("Shift", 0);
        return gm().game_over;
    }
    void expectCrash(const std::string& into) {
        ASSERT_TRUE(gm().game_over) << "craft at " << heli->transform().position().x << ", " << craftY()
                                    << ", " << heli->transform().position().z;
        EXPECT_TRUE(logged("crash into \"" + into + "\"")) << into;
        // The screen is checked only after 1.8 seconds more of flight; the log is checked before
        // that.
        fly(1.8f);
        EXPECT_TRUE(active("UICamera/game_over_screen_1"));
        EXPECT_FALSE(gm().level_completed);
        // The expect lines are written after those frames, so a replay tests them at the same
        // point of the flight. Writing a line first flushes the count of frames still pending.
        rec.line("expect GameManager game_over == true");
        rec.line("expect log crash into \"" + into + "\"");
        rec.line("expect UICamera/game_over_screen_1 active == true");
        rec.line("expect Helicopter Rigidbody.isKinematic == true");
        rec.line("expect pref Level == 0");
    }
    void expectWon(int level, int pickUpsLeft) {
        fly(3.5f);
        EXPECT_TRUE(gm().level_completed);
        EXPECT_FALSE(gm().game_over);
        EXPECT_TRUE(active("UICamera/level_complete_screen"));
        rec.line("expect GameManager level_completed == true");
        rec.line("expect GameManager game_over == false");
        rec.line("expect GameManager totalPickUps == " + std::to_string(pickUpsLeft));
        rec.line("expect UICamera/level_complete_screen active == true");
        // The pick-up count picks the sentence expected on the screen: 0 asks for the line about
        // everyone, while the 4 passed by the mountain pass asks for the finish gate line.
        rec.line("expect pref Level == 0");
        // Everyone delivered, or (the mountain pass) through the finish gate with them waiting.
        expectWonLine(pickUpsLeft == 0 ? "Everyone is safe."
                                       : "Through the finish gate: the pass is behind you.");
        (void)level;
    }
    // Every hurdle of the level froze where the crash found it, and stays there.
    void expectHurdlesFrozen() {
        // Takes in every hurdle the engine finds, not just the watched ones. The value is the
        // local angle or coordinate on the axis the hurdle moves along, compared again after 4
        // seconds. The game must already be over when this is called.
        std::vector<std::pair<HurdlesMovement*, float>> seen;
        for (HurdlesMovement* h : engine.findBehaviours<HurdlesMovement>())
            seen.push_back({h, HurdleWatch::value(h)});
        ASSERT_FALSE(seen.empty());
        fly(4);
        for (auto& [h, v] : seen) {
            EXPECT_TRUE(h->once) << h->sceneObject().path();
            EXPECT_FLOAT_EQ(HurdleWatch::value(h), v)
                << h->sceneObject().path() << " moved after the game was over";
            rec.line("expect " + h->sceneObject().path() + " HurdlesMovement.once == true");
        }
    }
    static std::string header(const std::string& text) {
        return text + "# Recorded by tests/level_play/levels_pilot_test.cpp (PILOT_RECORD=tests/e2e).\n";
    }
};

} // namespace

TEST_F(LevelPilot, TheFloodIsWonByLiftingEveryoneOffTheRoofsTheIsletAndTheBank) {
    begin(2);
    ASSERT_TRUE(active("Level2/Flood"));
    EXPECT_EQ(obj("Level2/Flood")->tag(), "Water");
    // The flood is itself a child of Level2, but its tag is Water, so deliverAll passes over it.
    deliverAll("Level2");
    expectWon(2, 0);
    rec.save(
        "level_2_deliveries",
        header("# Level 2, the river flood: the pilot lifts the two families off the flooded roofs, one\n"
               "# off an islet and the cow off the south bank; the fourth delivery wins.\n"));
}

TEST_F(LevelPilot, SinkingIntoTheFloodBlowsTheCraftUp) {
    begin(2);
    sky::Vec3 water(75, 0, -22); // open flood between the houses and the islet
    // Ending on game over as well lets the next assertion tell an early crash from a flight that
    // ran out of time.
    ASSERT_TRUE(flyUntil(
        water, 16, [&] { return flatDistance(water) < 3 || gm().game_over; }, 20));
    ASSERT_FALSE(gm().game_over) << "the flood is still ahead";
    ASSERT_TRUE(sinkUntilOver(water, 20));
    expectCrash("Level2/Flood");
    rec.save("level_2_flood",
             header("# Level 2: the craft sinks into the flood water between the houses and blows up.\n"));
}

TEST_F(LevelPilot, TheRingRunIsFlownRingByRingAndWonByTheHikersBeyond) {
    begin(3);
    EXPECT_TRUE(active("UICamera/RightTop/pause_button/Ind")) << "level 3 shows the ring marker";
    rec.line("expect UICamera/RightTop/pause_button/Ind active == true");
    // No frame runs between one ring vanishing and the checks for the next, so the next ring must
    // already show on the frame its predecessor goes.
    for (int n = 1; n <= 10; ++n) {
        const std::string path = "Level3/Ring (" + std::to_string(n) + ")";
        ASSERT_TRUE(active(path)) << "the next ring shows";
        if (n < 10) {
            EXPECT_FALSE(active("Level3/Ring (" + std::to_string(n + 1) + ")")) << "only the next ring shows";
        }
        sky::Vec3 ring = at(path);
        ASSERT_TRUE(flyUntil(
            ring, ring.y, [&] { return !obj(path)->activeSelf(); }, 40))
            << path << " missed; craft at " << heli->transform().position().x << ", " << craftY() << ", "
            << heli->transform().position().z;
        // The count rises with n up to ring 9 and stays there: after ring 9 it is 9, and after
        // ring 10 min(10, 9) is still 9.
        EXPECT_EQ(gm().rings_collected, std::min(n, 9)) << "the end ring is not counted";
        rec.line("expect \"" + path + "\" activeSelf == false");
    }
    rec.line("expect GameManager rings_collected == 9");
    EXPECT_FALSE(gm().level_completed) << "rings alone never win";
    deliverAll("Level3");
    expectWon(3, 0);
    rec.save(
        "level_3_rings",
        header("# Level 3, the ring run: the pilot flies through all ten rings in turn (only the next one\n"
               "# shows; the last, \"pointEnd\", is not counted), then lifts the four hikers and wins.\n"));
}

TEST_F(LevelPilot, FlyingIntoARadioMastOnTheRingRunBlowsTheCraftUp) {
    begin(3);
    sky::Vec3 mast = at("Level3/Mast1");
    // The craft steers straight at the mast, 12 m above its position, and only game over ends the
    // flight, so missing it fails after 30 seconds.
    ASSERT_TRUE(flyUntil(
        mast, mast.y + 12, [&] { return gm().game_over; }, 30));
    expectCrash("Level3/Mast1");
    rec.save("level_3_mast",
             header("# Level 3: the craft flies into a striped radio mast on the hills and blows up.\n"));
}

namespace {

struct PassHurdle {
    const char* path;
    float floorAbove;                // the pass floor lies this far below the hurdle's own position
    float laneAtStart, laneAtTarget; // the lane's x while the hurdle rests at either end
};

} // namespace

// One frame of hovering at (x, z) turning to face south (down the pass), so the craft
// waits ready to go straight on; true once it faces south.
bool hoverFacingSouth(LevelPilot& t, sky::Vec3 spot, float y) {
    sky::Transform& tr = t.heli->transform();
    sky::Vec3 f = tr.forward(), r = tr.right();
    // Flattening both directions before normalizing keeps the craft's pitch and bank out of the
    // heading and the distances.
    f.y = r.y = 0;
    f = glm::normalize(f);
    r = glm::normalize(r);
    // South is -z, so a forward of (0, 0, -1) gives 0, while (-1, 0, 0) gives atan2(1, 0), or 90
    // degrees, and holds the turn axis at +1.
    const float bearing =
        std::atan2(-f.x, -f.z) * sky::math::kRad2Deg; // heading error from south, + = left of it
    sky::Vec3 e = spot - tr.position();
    e.y = 0;
    const float ef = glm::dot(e, f), er = glm::dot(e, r);
    t.hold("TurnForce", std::fabs(bearing) > 3 ? (bearing > 0 ? 1.f : -1.f) : 0.f);
    // Only the error along the nose is corrected, and only beyond 0.8 m; er serves the debug print
    // alone.
    t.hold("Vertical", std::fabs(ef) > 0.8f ? (ef > 0 ? 1.f : -1.f) : 0.f);
    const float h = tr.position().y;
    t.hold("Shift", h < y - 0.6f ? 1.f : (h > y + 0.6f ? -1.f : 0.f));
    t.tick();
    if (getenv("PILOT_DEBUG") && t.engine.time().frameCount % 30 == 0)
        std::printf("  hover %.1f %.1f %.1f bearing %.1f ef %.1f er %.1f\n", tr.position().x, h,
                    tr.position().z, bearing, ef, er);
    // Uses the bearing measured before this frame ran. The limit of 5 degrees is wider than the 3
    // at which turning stops, so a craft still trimming its heading already counts as facing
    // south.
    return std::fabs(bearing) < 5;
}

// Through the pass: before each hurdle the pilot waits, facing down the pass, in the lane
// that the hurdle's rest leaves open; it goes the moment the hurdle comes to rest, and
// flies on through the finish gate.
TEST_F(LevelPilot, TheMountainPassIsWonThroughTheFinishGate) {
    begin(4);
    const PassHurdle pass[] = {{"Level4/Log1", 21, 262, 262},
                               {"Level4/Barrier1", -1, 269.5f, 255},
                               {"Level4/Blades1", 8.5f, 268, 268},
                               {"Level4/Log2", 21, 262, 262},
                               {"Level4/Barrier2", -1, 269.5f, 255}};
    for (const PassHurdle& h : pass) {
        HurdlesMovement* m = obj(h.path)->getBehaviour<HurdlesMovement>();
        ASSERT_NE(m, nullptr) << h.path;
        const sky::Vec3 pos = at(h.path);
        const float z = obj(h.path)->transform().position().z;
        // Gives a height 4.5 m above the pass floor: for a log with floorAbove 21 that is 16.5 m
        // below its position, for a barrier with -1 it is 5.5 m above.
        const float y = pos.y - h.floorAbove + 4.5f;
        // The pass is flown towards falling z, so z + 9 is a waiting place 9 m short of the
        // hurdle.
        sky::Vec3 holdPoint(h.laneAtStart, 0, z + 9);
        ASSERT_TRUE(flyUntil(
            holdPoint, y, [&] { return flatDistance(holdPoint) < 2; }, 20))
            << h.path;
        // The watch starts afresh with this one hurdle and moved unset. A rest already under way
        // on arrival therefore does not count; the hurdle must be seen to move and then stop.
        hurdles.items = {{m, HurdleWatch::value(m)}};
        bool go = false;
        for (float t = 0; t < 40 && !go; t += kFrame) {
            const bool facing = hoverFacingSouth(*this, holdPoint, y);
            // The hover has just run the frame that updated the watch. Going needs a rest no older
            // than 0.3 seconds, at the end away from targetValue, since laneAtStart is the lane
            // being flown.
            go = facing && hurdles.freshRest() && !hurdles.atTarget(hurdles.items[0]);
        }
        ASSERT_TRUE(go) << h.path << ": no rest to pass in";
        // Aiming 40 m past the hurdle keeps the stick forward when the craft reaches z - 9, where
        // it counts as through; a nearer target would make it brake beside the hurdle.
        sky::Vec3 beyond(h.laneAtStart, 0, z - 40);
        ASSERT_TRUE(flyUntil(
            beyond, y, [&] { return heli->transform().position().z < z - 9 || gm().game_over; }, 10))
            << h.path;
        ASSERT_FALSE(gm().game_over) << "hit " << h.path;
    }
    sky::Vec3 gate = at("Level4/FinishGate");
    ASSERT_TRUE(flyUntil(
        sky::Vec3(gate.x, 0, gate.z - 20), gate.y + 4.5f, [&] { return gm().level_completed; }, 15));
    EXPECT_FALSE(gm().game_over);
    // The flight ends with its last axes still held, so they are released before expectWon flies
    // on for 3.5 seconds.
    hold("Vertical", 0);
    hold("TurnForce", 0);
    hold("Shift", 0);
    expectWon(4, 4);
    rec.save(
        "level_4_finish",
        header("# Level 4, the mountain pass: the pilot waits before each swinging log, sliding barrier and\n"
               "# turning blade until it rests, passes in the lane it leaves open, and flies through the\n"
               "# finish gate, which wins with all four pick-ups still waiting.\n"));
}

TEST_F(LevelPilot, FlyingIntoAPowerLineOverTheLedgesBlowsTheCraftUp) {
    begin(7);
    sky::Vec3 cable = at("Level7/PowerLine1/Cable");
    // over the ridges, then straight down onto the wire
    ASSERT_TRUE(flyUntil(
        cable, 45, [&] { return flatDistance(cable) < 2.5f; }, 40));
    // The descent keeps steering for the cable, so drift on the way down is corrected.
    ASSERT_TRUE(sinkUntilOver(cable, 20));
    expectCrash("Level7/PowerLine1/Cable");
    rec.save("level_7_power_line",
             header("# Level 7: the craft sinks onto the striped power line strung over the low ground\n"
                    "# north of the second ledge, and blows up.\n"));
}

TEST_F(LevelPilot, HoveringInASwingingLogsPathBlowsTheCraftUp) {
    begin(4);
    sky::Vec3 log = at("Level4/Log1");
    // The same height as in the winning flight, 16.5 m below the log's position, but here the
    // craft stays under the log instead of passing it.
    const float y = log.y - 21 + 4.5f;
    sky::Vec3 under(log.x, 0, log.z);
    // Watching must follow begin, which loads the scene holding the hurdles. While the craft
    // waits, each frame also compares the first whole leg and rest of hurdles within 60 m with
    // their set times.
    hurdles.watch(engine, log, 60);
    ASSERT_TRUE(flyUntil(
        under, y, [&] { return gm().game_over; }, 40));
    expectCrash("Level4/Log1/Arm");
    expectHurdlesFrozen();
    rec.save("level_4_log",
             header("# Level 4: the craft hovers in the pass under the first swinging log, which knocks it\n"
                    "# out of the air.\n"));
}

TEST_F(LevelPilot, HoveringInACranesSweepOverALedgeBlowsTheCraftUp) {
    begin(9);
    sky::Vec3 spot = at("Level9/LandingSpot1");
    // Only the height of this position is used, so it does not matter where in its sweep the jib
    // is when it is read.
    sky::Vec3 jib = at("Level9/Crane1/Slew/Jib");
    hurdles.watch(engine, spot, 80);
    // hang over the ledge at the jib's height and wait for it to come round
    ASSERT_TRUE(flyUntil(
        spot, jib.y, [&] { return gm().game_over; }, 60));
    expectCrash("Level9/Crane1/Slew/Jib");
    // Runs after expectCrash, which has confirmed game over; a hurdle still turning would show up
    // as a changed value here.
    expectHurdlesFrozen();
    rec.save("level_9_crane",
             header("# Level 9: the craft hovers over the first ledge at the height of the crane's jib,\n"
                    "# which sweeps round into it.\n"));
}

TEST_F(LevelPilot, ThreeLandingsIsAlsoWonByLiftingTheHikersOffTheSlopes) {
    begin(7);
    // Flies from pick-up to pick-up without setting down, so the win comes from deliveries alone,
    // and expectWon is given 0 left.
    deliverAll("Level7");
    expectWon(7, 0);
    rec.save(
        "level_7_deliveries",
        header("# Level 7 won the other way: the pilot lifts the six off the slopes between the ledges.\n"));
}

TEST_F(LevelPilot, CoastalCliffsIsAlsoWonByLiftingEveryoneOffTheBeach) {
    begin(9);
    deliverAll("Level9");
    expectWon(9, 0);
    rec.save(
        "level_9_deliveries",
        header("# Level 9 won the other way: the pilot lifts the eight off the beach below the cliffs.\n"));
}
