// SPDX-License-Identifier: MIT
// Levels 5, 6 and 8 of the real play scene flown by a scripted pilot on the touch
// controls: each won, and each lost to its own hazard (a car, the gunners, the marsh).
// With PILOT_RECORD=DIR set, each flight is also written as a driver script that replays
// the same inputs frame by frame (tests/e2e/level_5_*.sky, level_6_*, level_8_*).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "level_play/pilot.h"
#include "level_play/play_fixture.h"
#include "missions/chase_different_target.h"
#include "missions/chase_target.h"
#include "missions/siren_play.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/traffic/traffic_car.h"
#include "platform/ui/button.h"

using namespace skylift;
using namespace skylift::testing;
using sky::Vec3;

namespace {

// The level pilot, watching the chase levels' hazards as it flies.
struct ChasePilot : Pilot {
    // The level's hazards at work, each written into the script the first frame it shows:
    // a runner off and arrived, a pursuer deployed, chasing again and deployed again, a
    // car waiting at a junction, a siren sounding, a gunner's hit on the bar.
    std::map<std::string, int> seen;
    // Keyed by the behaviour's address, used as an identity only. A new key starts at 0. A runner
    // goes 0 waiting, 1 off, 2 arrived; a pursuer goes 0 not yet deployed, 1 deployed, 2 chasing
    // again, 3 deployed again.
    std::map<const void*, int> phase; // per runner or pursuer: how far its cycle has come
    // The bar's width at the previous look. It starts at 1, a full bar, so that the very first
    // loss is already measured against something.
    float lastBar = 1;
    // True when looking up the object's path leads back to this object. Siblings of the same name
    // share a path, and a recorded expectation on such a path could test the wrong one.
    bool unique(sky::SceneObject& o) { return obj(o.path()) == &o; }
    // The old count decides: 0 writes the line, anything higher only counts on. The counts double
    // as flags for scareARunner and expectSeen, so the wording of `what` must match theirs
    // exactly.
    void tell(const std::string& what, const std::string& line) {
        if (seen[what]++) return;
        rec.line(line);
    }
    // Compares the hazards with what was seen before and records each change. The flight logic
    // depends on it as well, since scareARunner changes its behaviour on the counts kept here.
    void watch() override {
        for (auto* r : engine.findBehaviours<ChaseDifferentTarget>()) {
            sky::SceneObject& o = r->sceneObject();
            int& ph = phase[r];
            if (!unique(o) || !o.activeInHierarchy()) continue;
            if (ph == 0 && r->once) {
                ph = 1;
                tell("runner off", "expect " + o.path() + " ChaseDifferentTarget.once == true");
            } else if (ph == 1 && !r->once && r->targetDist <= 1) {
                // Arrival needs both signs: the run is over and the runner stands within 1 of its
                // point. A run that ended elsewhere would leave the phase at 1.
                ph = 2;
                // Two lines belong to this event, while tell writes just one for each name. The
                // outer check ties the second line to the first, so later runners add neither.
                if (!seen["runner safe"]) {
                    tell("runner safe", "expect " + o.path() + " ChaseDifferentTarget.once == false");
                    rec.line("expect " + o.path() + " ChaseDifferentTarget.targetDist <= 1");
                }
            }
        }
        for (auto* c : engine.findBehaviours<ChaseTarget>()) {
            sky::SceneObject& o = c->sceneObject();
            sky::Transform* g = o.transform().find("PoliceEnemies");
            if (!g || !unique(o)) continue;
            const bool deployed = g->sceneObject().activeSelf();
            int& ph = phase[c];
            const std::string gp = o.path() + "/PoliceEnemies active == ";
            if ((ph == 0 || ph == 2) && deployed) {
                // The name is chosen from the phase before it moves on: from 0 this is the first
                // deployment, from 2 the second. At 3 nothing more is recorded for this pursuer.
                tell(ph == 0 ? "deployed" : "redeployed", "expect " + gp + "true");
                ++ph;
            } else if (ph == 1 && !deployed) {
                tell("chasing again", "expect " + gp + "false");
                ph = 2;
            }
        }
        // Cars and sirens need no phase, because a single sighting is enough and tell drops the
        // repeats.
        for (auto* car : engine.findBehaviours<sky::TrafficCar>())
            if (car->waitingAtJunction() && unique(car->sceneObject()) &&
                car->sceneObject().activeInHierarchy())
                tell("car gives way",
                     "expect " + car->sceneObject().path() + " TrafficCar.waitingAtJunction == true");
        for (auto* siren : engine.findBehaviours<SirenPlay>()) {
            sky::SceneObject& o = siren->sceneObject();
            auto* a = o.getBehaviour<sky::AudioSource>();
            if (a && a->isPlaying() && unique(o) && o.activeInHierarchy())
                tell("siren", "expect " + o.path() + " AudioSource.isPlaying == true");
        }
        if (sky::SceneObject* b = obj("UICamera/TopLeft/UFOfilling")) {
            const float w = hud::clipWidth(b);
            // Only a drop of more than 0.005 between two looks counts as a hit, and only while the
            // level is running. From 1 to 0.95 the script gets "< 0.995", a bound that the
            // replay's own 0.95 meets.
            if (w < lastBar - 0.005f && !gm().game_over && gm().playScript && gm().playScript->levelStarted) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.3f", lastBar - 0.005f);
                tell("hit",
                     std::string("expect UICamera/TopLeft/UFOfilling ClippedSprite.clipWidth < ") + buf);
            }
            // Updated on every look, hit or not, so that the comparison is with the last look and
            // not with the start of the level.
            lastBar = w;
        }
    }
    // Low over the nearest runner, who flees from the craft; the pilot then hangs back
    // higher up until the runner has reached its safe point.
    void scareARunner() {
        ChaseDifferentTarget* runner = nullptr;
        for (auto* r : engine.findBehaviours<ChaseDifferentTarget>())
            if (r->sceneObject().activeInHierarchy() &&
                (!runner || glm::length(r->transform().position() - heli->transform().position()) <
                                glm::length(runner->transform().position() - heli->transform().position())))
                runner = r;
        ASSERT_NE(runner, nullptr);
        // Hands the height to this loop, which works "Shift" itself. It is given back after the
        // loop for the deliveries that follow.
        holdHeight = false;
        const float ground = runner->transform().position().y;
        for (float t = 0; t < 90 && !seen["runner safe"] && !gm().game_over; t += kFrame) {
            const float y = heli->transform().position().y,
                        want = seen["runner off"] ? ground + 22 : ground + 14;
            // A band of 1 either way keeps the input from flickering. Over ground at 2 the craft
            // first aims for 16, rising below 15 and sinking above 17; once the runner is off it
            // aims for 24.
            hold("Shift", y < want - 1 ? 1.f : (y > want + 1 ? -1.f : 0.f));
            // Steering to its own position makes the craft hang where it is, so that it does not
            // follow the runner.
            steer(seen["runner off"] ? heli->transform().position() : runner->transform().position());
        }
        holdHeight = true;
        // A fatal failure here leaves only this helper; the calling test still goes on to
        // winLevel.
        ASSERT_FALSE(gm().game_over);
        ASSERT_TRUE(seen["runner safe"]) << runner->sceneObject().path() << " never arrived";
    }
    // Each name is looked up in `seen`, where an unknown one reads as 0. A name spelled
    // differently from the one in watch therefore fails as never shown.
    void expectSeen(std::initializer_list<const char*> what) {
        for (const char* w : what)
            EXPECT_TRUE(seen[w]) << w << " never showed";
    }
    // Flies over `o` (following it as it moves) until it is delivered.
    bool deliver(sky::SceneObject* o, float limit) {
        // Follows it over the ground, not up the beam: the craft holds its height then.
        const float ground = o->transform().position().y;
        for (float t = 0; t < limit; t += kFrame) {
            Vec3 at = o->transform().position();
            // The height is capped at 1 above where the object first stood: lifted from 2 to 12,
            // it is still followed at 3.
            steer(Vec3(at.x, std::min(at.y, ground + 1), at.z));
            // Delivery shows as the object going inactive. This is tested before game_over, so an
            // object delivered in the frame that ends the level still counts.
            if (!o->activeSelf()) return true;
            if (gm().game_over) return false;
        }
        return false;
    }
    // Looks at the direct children of the level's root only, in scene order, and takes those
    // tagged Men or Animal.
    std::vector<sky::SceneObject*> pickUps(int level) {
        std::vector<sky::SceneObject*> out;
        for (sky::Transform* c : obj("Level" + std::to_string(level))->transform().children())
            if (c->sceneObject().compareTag("Men") || c->sceneObject().compareTag("Animal"))
                out.push_back(&c->sceneObject());
        return out;
    }
    // Delivers every pick-up of the level, nearest first.
    void winLevel(int level, float perPickUp = 70) {
        // Called on the play script directly and then written down as a call, so that the replay
        // takes the same step at the same point.
        p().ParticlesOnOff();
        rec.line("call play ParticlesOnOff");
        auto left = pickUps(level);
        // The tagged objects must match the game's own count, since the level is later expected to
        // be complete once this list is empty.
        ASSERT_EQ(static_cast<int>(left.size()), gm().totalPickUps);
        while (!left.empty()) {
            // The nearest is chosen afresh for each trip, because the craft has moved since the
            // last one and runners may have too.
            auto it = std::min_element(left.begin(), left.end(), [&](auto* a, auto* b) {
                return glm::length(a->transform().position() - heli->transform().position()) <
                       glm::length(b->transform().position() - heli->transform().position());
            });
            // The pointer is taken out before the erase, which invalidates the iterator.
            sky::SceneObject* o = *it;
            left.erase(it);
            ASSERT_TRUE(deliver(o, perPickUp))
                << o->path() << " at " << o->transform().position().x << ", " << o->transform().position().z
                << "; craft at " << heli->transform().position().x << ", " << heli->transform().position().z
                << "; health " << health() << "; " << lastLog();
        }
        ASSERT_TRUE(gm().level_completed);
        // The win is asserted first; the screen is looked for only after another 3.3 seconds of
        // flight. The expectations are recorded after that wait, so the replay checks them at the
        // same moment.
        fly(3.3f);
        EXPECT_TRUE(active("UICamera/level_complete_screen"));
        EXPECT_FALSE(gm().game_over);
        rec.line("expect GameManager totalPickUps == 0");
        rec.line("expect GameManager level_completed == true");
        rec.line("expect GameManager game_over == false");
        rec.line("expect UICamera/level_complete_screen active == true");
    }
    // Joins the warnings, the errors and any line that mentions a crash, to explain a failed
    // delivery in its message.
    std::string lastLog() {
        std::string out;
        for (auto& l : engine.log().lines())
            if (l.level != sky::LogLevel::Info || l.text.find("crash") != std::string::npos)
                out += l.text + " | ";
        return out;
    }
    float health() { return hud::clipWidth(obj("UICamera/TopLeft/UFOfilling")); }
};

const char* kHeader = "# Recorded by tests/missions/chase_pilot_test.cpp (PILOT_RECORD=tests/e2e).\n";

} // namespace

TEST_F(ChasePilot, HarbourCityIsWonByLiftingEveryoneOffTheRoofsAndDocks) {
    begin(5);
    // Comes before the deliveries, while the runners are still active: scareARunner considers
    // active ones only, and a delivered one is inactive.
    scareARunner();
    winLevel(5);
    expectSeen({"runner off", "runner safe", "car gives way", "siren"});
    rec.save("level_5_win",
             std::string("# Level 5, harbour city: the pilot lifts the five off the roofs and the docks\n"
                         "# above the traffic of the city loop.\n") +
                 kHeader);
}

TEST_F(ChasePilot, HarbourCityIsLostToACarThatHitsTheLowCraft) {
    begin(5);
    // Over the cross street at the hover height, then down onto it, low enough for the
    // traffic to drive into the craft.
    Vec3 street(545, 0, -350);
    // The body is empty because the flying happens in steer, whose result is the distance still to
    // go. It ends within 1.5 of the street or after 25 seconds.
    for (float t = 0; t < 25 && steer(street) > 1.5f; t += kFrame) {
    }
    holdHeight = false;
    for (float t = 0; t < 60 && !gm().game_over; t += kFrame) {
        steer(street);
        const float y = heli->transform().position().y;
        // Keeps the craft between 1.8 and 3.2: it sinks from above, rises from below and lets go
        // in between.
        hold("Shift", y > 3.2f ? -1.f : (y < 1.8f ? 1.f : 0.f));
        // A tracing aid that prints every 60th frame when PILOT_DEBUG is set. It sends no input,
        // so the flight stays the same.
        if (getenv("PILOT_DEBUG") && engine.time().frameCount % 60 == 0) {
            float best = 1e9f;
            for (auto* c : engine.findBehaviours<sky::TrafficCar>())
                best = std::min(best, glm::length(c->transform().position() - heli->transform().position()));
            std::printf("heli %.1f %.1f %.1f nearest car %.1f\n", heli->transform().position().x, y,
                        heli->transform().position().z, best);
        }
    }
    hold("Shift", 0);
    ASSERT_TRUE(gm().game_over);
    // The log must name a car of the level, so that a crash into the road or a building does not
    // pass for one.
    EXPECT_TRUE(logged("crash into \"Level5/Car"));
    fly(2);
    rec.line("expect GameManager game_over == true");
    rec.line("expect log crash into");
    rec.line("expect log Level5/Car");
    rec.line("expect UICamera/heliUI active == false");
    rec.save("level_5_traffic_crash",
             std::string("# Level 5: the pilot hovers low over the cross street until a car of the\n"
                         "# traffic drives into the craft, which blows up.\n") +
                 kHeader);
}

TEST_F(ChasePilot, PolicePursuitIsWonWhileTheGunnersShoot) {
    begin(6);
    winLevel(6);
    // "redeployed" asks for the full cycle: a pursuer stopped, took up the chase again and then
    // stopped a second time.
    expectSeen({"deployed", "chasing again", "redeployed", "hit", "siren"});
    EXPECT_LT(health(), 1.f) << "the gunners got some shots in";
    rec.save("level_6_win",
             std::string("# Level 6, police pursuit: the pilot rescues the six in the town's streets while\n"
                         "# police cars chase it and their gunners shoot at it.\n") +
                 kHeader);
}

TEST_F(ChasePilot, PolicePursuitIsLostWhenTheGunnersEmptyTheHealthBar) {
    begin(6);
    // Over the police cars parked at the station, in the gunners' range, until the bar is empty.
    Vec3 station(912, 20, 575);
    for (float t = 0; t < 150 && !gm().game_over; t += kFrame)
        steer(station, 26);
    ASSERT_TRUE(gm().game_over) << "health " << health();
    EXPECT_LE(health(), 0.f);
    expectSeen({"deployed", "hit", "siren"});
    fly(2);
    rec.line("expect GameManager game_over == true");
    rec.line("expect UICamera/TopLeft/UFOfilling ClippedSprite.clipRect.2 <= 0");
    rec.line("expect UICamera/heliUI active == false");
    rec.save("level_6_shot_down",
             std::string("# Level 6: the pilot hovers over the police station, where the deployed gunners\n"
                         "# shoot the health bar empty, and the level is lost.\n") +
                 kHeader);
}

TEST_F(ChasePilot, MarshLowlandsIsWonByCatchingTheRunners) {
    begin(8);
    scareARunner();
    // Allows 90 seconds for each pick-up in place of the default 70.
    winLevel(8, 90);
    expectSeen({"runner off", "runner safe"});
    rec.save("level_8_win",
             std::string("# Level 8, marsh lowlands: the pilot follows the people who run from the craft\n"
                         "# across the islets and lifts them, and the animals, out of the marsh.\n") +
                 kHeader);
}

TEST_F(ChasePilot, MarshLowlandsIsLostInAChannelAmongTheRunners) {
    begin(8);
    holdHeight = false;
    // The nearest channel to the first runner: marsh ground well under the water.
    Vec3 runner = obj("Level8/Men1")->transform().position(), channel(0);
    float best = 1e9f;
    // Probes a 21 by 21 grid in steps of 4 around the runner. Each ray starts 40 above it and is
    // 80 long, so it reaches 40 below.
    for (float dx = -40; dx <= 40; dx += 4)
        for (float dz = -40; dz <= 40; dz += 4) {
            sky::RaycastHit hit;
            Vec3 from = runner + Vec3(dx, 40, dz);
            if (!engine.physics().raycast(from, Vec3(0, -1, 0), hit, 80)) continue;
            // Keeps the closest low point by horizontal distance; the depth of the channel plays
            // no part in the choice.
            if (hit.point.y < -11.1f && std::hypot(dx, dz) < best) {
                best = std::hypot(dx, dz);
                channel = hit.point;
            }
        }
    // `best` still holds its starting value of 1e9 when no ray found a channel, and `channel`
    // would then be the origin.
    ASSERT_LT(best, 1e8f) << "no channel near the runner";
    for (float t = 0; t < 25 && steer(channel) > 1.5f; t += kFrame) {
    }
    holdHeight = false;
    // Sinks while steering for the same point, so that the craft does not drift off the channel on
    // the way down.
    for (float t = 0; t < 40 && !gm().game_over; t += kFrame) {
        hold("Shift", -1);
        steer(channel);
    }
    hold("Shift", 0);
    ASSERT_TRUE(gm().game_over);
    EXPECT_TRUE(logged("crash into \"Marsh") || logged("crash into \"Sea"));
    fly(2);
    rec.line("expect GameManager game_over == true");
    rec.line("expect UICamera/game_over_screen_1 active == true");
    rec.save("level_8_marsh_crash",
             std::string("# Level 8: the pilot sinks into a channel of the marsh beside a runner, and the\n"
                         "# water blows the craft up.\n") +
                 kHeader);
}
