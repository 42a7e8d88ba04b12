// SPDX-License-Identifier: MIT
// Cars of the traffic on small road networks: speed, distance to the car ahead,
// junctions, horns and the put-back of a stuck car.
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/traffic/road_network.h"
#include "platform/traffic/traffic_car.h"

using namespace sky;

namespace {

// A cross: node 0 in the middle, arms 200 long to the north (1), east (2), south (3)
// and west (4). Node 0 is a junction.
Json cross() {
    // The links are a flat list read in pairs: 0-1, 0-2, 0-3 and 0-4. All four arms meet in node
    // 0, so a car going from one arm to another has to pass the junction.
    return {{"name", "Roads"},
            {"behaviours",
             {{{"class", "RoadNetwork"},
               {"fields",
                {{"nodes", {{0, 0, 0}, {0, 0, 200}, {200, 0, 0}, {0, 0, -200}, {-200, 0, 0}}},
                 {"links", {0, 1, 0, 2, 0, 3, 0, 4}},
                 {"speedLimit", 12},
                 {"junctionSpeed", 5}}}}}}};
}

// progress is the fraction of the way from one node to the other: from 1 to 0 at 0.45, a car
// starts at z = 200 - 90 = 110. A maxSpeed of 0 makes a parked car.
Json car(const std::string& name, int from, int to, float progress, float maxSpeed = 12) {
    return {{"name", name},
            {"tag", "Traffic"},
            {"behaviours",
             {{{"class", "TrafficCar"},
               {"fields",
                {{"network", "Roads"},
                 {"from", from},
                 {"to", to},
                 {"progress", progress},
                 {"maxSpeed", maxSpeed}}}},
              {{"class", "AudioSource"}, {"fields", {{"clip", "horn"}}}}}}};
}

// GoogleTest builds a new fixture for each test, so every test has its own engine and no cars are
// left over from another.
struct Traffic : testing::Test {
    Engine engine{testsupport::quietOptions("skylift-cfg")};
    void load(Json objects) {
        Json doc = {{"objects", objects}};
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(doc, "roads.json", err)) << err;
        engine.frame(1.f / 60);
    }
    // The name must be that of a loaded car, since the results of both lookups are dereferenced
    // unchecked; at() needs an existing object too.
    TrafficCar& c(const char* name) { return *engine.find(name)->getBehaviour<TrafficCar>(); }
    Vec3 at(const char* name) { return engine.find(name)->transform().position(); }
    void run(float s) {
        for (int i = static_cast<int>(s * 60); i > 0; --i)
            engine.frame(1.f / 60);
    }
};

} // namespace

// The car starts at z = -180 and covers about 72 units in the 8 s, ending near z = -108. That is
// still far from the junction, so slowing down for it does not disturb the speed check.
TEST_F(Traffic, ACarDrivesItsRightHandLaneAtTheSpeedLimit) {
    load({cross(), car("A", 3, 0, 0.1f, 30)});
    const Vec3 start = at("A");
    EXPECT_NEAR(start.x, 1.8f, 1e-3f) << "north-bound on the right of the centre line";
    run(8);
    EXPECT_NEAR(c("A").speed(), 12, 1e-3f) << "the road's limit caps a faster car";
    EXPECT_NEAR(at("A").x, 1.8f, 1e-3f);
    // 4 s to reach 12 at 3 per s (24 units), then 4 s at 12.
    EXPECT_NEAR(at("A").z - start.z, 24 + 48, 1.5f);
    EXPECT_NEAR(engine.find("A")->transform().eulerAngles().y, 0, 1);
}

TEST_F(Traffic, AFollowerKeepsItsDistanceBehindASlowCar) {
    // Slow starts at z = 110 and Fast at z = 160, both heading for node 0. The 50 units between
    // them shrink by up to 9 per second, so 15 s are enough to close up, while Slow only gets to
    // about z = 65.
    load({cross(), car("Slow", 1, 0, 0.45f, 3), car("Fast", 1, 0, 0.2f)});
    float closest = 1e9f;
    for (int i = 0; i < 60 * 15; ++i) {
        engine.frame(1.f / 60);
        if (at("Slow").z < 20) break; // before the junction
        // Both drive towards smaller z in the same lane, so the difference in z is the distance
        // between their positions.
        closest = std::min(closest, at("Fast").z - at("Slow").z);
    }
    EXPECT_GE(closest, c("Fast").gap - 0.5f);
    EXPECT_LT(closest, c("Fast").gap + 4) << "it closed up instead of trailing far behind";
    EXPECT_NEAR(c("Fast").speed(), 3, 0.5f) << "it drives at the speed of the car ahead";
}

TEST_F(Traffic, CarsGiveWayAtAJunctionOneAtATime) {
    // Both arrive at the middle together, from the south and from the west.
    load({cross(), car("N", 3, 0, 0.8f), car("E", 4, 0, 0.8f)});
    bool bothIn = false, someoneWaited = false;
    float slowest = 1e9f;
    for (int i = 0; i < 60 * 12; ++i) {
        engine.frame(1.f / 60);
        // A car counts as in the junction within 6 units of node 0, which lies at the origin. Both
        // start 40 units away from it.
        const bool nIn = glm::length(at("N")) < 6, eIn = glm::length(at("E")) < 6;
        bothIn |= nIn && eIn;
        someoneWaited |= c("N").waitingAtJunction() || c("E").waitingAtJunction();
        if (nIn) slowest = std::min(slowest, c("N").speed());
    }
    EXPECT_FALSE(bothIn) << "two cars in the junction at once";
    EXPECT_TRUE(someoneWaited);
    // The junction speed is 5, with 0.5 to spare. As slowest starts at 1e9, this also fails if N
    // never came into the junction.
    EXPECT_LE(slowest, 5.5f) << "a car crossed the junction at full speed";
    EXPECT_GT(glm::length(at("N")), 30.f) << "the first one drove on";
    EXPECT_GT(glm::length(at("E")), 10.f) << "the second one got its turn and crossed";
}

TEST_F(Traffic, AHeldUpCarSoundsItsHornAndAStuckOneIsPutBackOnAFreeRoad) {
    load({cross(), car("Parked", 1, 0, 0.5f, 0), car("Behind", 1, 0, 0.3f)});
    // Chosen to fall between the two runs: after 9 s the car cannot have been stuck for 10, so the
    // horn and the gap are checked first, and the put-back comes within the 8 s that follow.
    c("Behind").resetAfter = 10;
    int putBack = 0;
    c("Behind").onPutBack = [&] { ++putBack; };
    run(9);
    EXPECT_NEAR(at("Parked").z, 100, 0.1f);
    EXPECT_GT(at("Behind").z - at("Parked").z, c("Behind").gap - 0.5f);
    EXPECT_GE(c("Behind").hornCount(), 1);
    run(8);
    // Put back where nobody is: not behind the parked car any more.
    EXPECT_TRUE(engine.find("Behind")->activeSelf());
    // Waiting behind the parked car would leave it only about its gap away, so this distance shows
    // that it was moved.
    EXPECT_GT(glm::length(at("Behind") - at("Parked")), 19.f);
    EXPECT_EQ(putBack, 1) << "the game hears of it once";
}

TEST_F(Traffic, ACarOnNoRoadIsPutOnOneAndAWrongLinkIsLeftOut) {
    Json roads = cross();
    // The added pair 2, 9 names a node that does not exist, as the cross has nodes 0 to 4. The
    // four good links before it must still work.
    roads["behaviours"][0]["fields"]["links"] = {0, 1, 0, 2, 0, 3, 0, 4, 2, 9};
    // Nodes 1 and 2 are the ends of two arms, joined only by way of node 0, so no single road runs
    // from 1 to 2.
    load({roads, car("Lost", 1, 2, 0.5f)});
    EXPECT_TRUE(engine.log().contains("links that do not join two of its nodes"));
    EXPECT_TRUE(engine.log().contains("starts on no road"));
    run(1);
    // Moving after one second shows that the car was given a road to drive on.
    EXPECT_GT(c("Lost").speed(), 0);
}
