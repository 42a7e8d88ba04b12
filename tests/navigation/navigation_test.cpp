// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include <functional>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/terrain.h"

using namespace sky;

namespace {

// Checks how agents walk on meshes made from a scene's colliders and terrain, which ground counts
// as walkable, and when a mesh already built may serve again. Most scenes are the JSON yard,
// changed by the test where needed. A mesh comes about in two ways: while frames run, with agents
// waiting for it, or at once when calculatePath or samplePosition is asked before it exists. The
// lastBuild flags tell where the latest mesh came from, so they are read after the query that
// needed it. NavigationTest keeps one engine and its walker; tests that compare builds or run
// through cases create engines of their own.
EngineOptions quiet() {
    return testsupport::quietOptions("skylift-cfg");
}

// A 40 x 40 ground on a walkable layer (8) with a 12 m wall across the middle.
Json yard(float agentRadius = 0.5f) {
    // The order of the objects matters, since other tests change or erase the wall as index 1 and
    // the walker as index 2. The wall covers x from -6 to 6 and z from -0.5 to 0.5, between the
    // walker at z = -6 and the usual goal at z = 6.
    return Json::parse(
        R"({
      "settings": {"navigation": {"agentRadius": )" +
        std::to_string(agentRadius) +
        R"(, "agentHeight": 2, "agentClimb": 0.6, "agentSlope": 45, "cellSize": 0.25, "walkableLayers": [8]}},
      "objects": [
        {"name": "ground", "layer": 8, "position": [0, -0.5, 0],
         "behaviours": [{"class": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
        {"name": "wall", "position": [0, 1, 0],
         "behaviours": [{"class": "BoxCollider", "fields": {"size": [12, 2, 1]}}]},
        {"name": "walker", "position": [0, 0, -6],
         "behaviours": [{"class": "NavMeshAgent", "fields": {"speed": 4, "stoppingDistance": 0}}]}
      ]})");
}

struct NavigationTest : testing::Test {
    Engine engine{quiet()};
    NavMeshAgent* agent = nullptr;
    void load(const Json& doc) {
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(doc, "yard.json", err)) << err;
        // The agent belongs to the scene in engine; this pointer only borrows it. The document
        // must hold an object named "walker" with a NavMeshAgent.
        agent = engine.find("walker")->getBehaviour<NavMeshAgent>();
    }
    Vec3 pos() const { return agent->transform().position(); }
    // Frames until the agents have their mesh, the agent standing where it was meanwhile;
    // how many it took.
    int waitForMesh() {
        const Vec3 start = pos();
        int frames = 0;
        // The limit of 600 frames, ten seconds of play, turns a mesh that never comes into a
        // failed check below instead of an endless loop.
        while (frames < 600) {
            engine.frame(1.f / 60);
            ++frames;
            // Leaves before the standing check, because the agent may already take its first step
            // in the frame that brings the mesh.
            if (engine.navigation().isBuilt()) break;
            EXPECT_EQ(pos(), start) << "an agent without its mesh stands";
        }
        EXPECT_TRUE(engine.navigation().isBuilt());
        return frames;
    }
    float flatDistanceTo(Vec3 p) const { return glm::length(Vec2(pos().x - p.x, pos().z - p.z)); }
    // Tests the agent's centre against the wall's footprint, without its radius.
    bool insideWall(Vec3 p) const { return std::fabs(p.x) < 6.f && std::fabs(p.z) < 0.5f; }
};

} // namespace

TEST_F(NavigationTest, AgentWalksRoundTheWallToItsTarget) {
    load(yard());
    EXPECT_FALSE(engine.navigation().isBuilt()) << "built while the scene plays, not with it";
    EXPECT_TRUE(agent->setDestination(Vec3(0, 0, 6))) << "a mesh on its way is one to wait for";
    EXPECT_TRUE(agent->pathPending());
    EXPECT_GT(waitForMesh(), 1);
    EXPECT_FALSE(agent->pathPending()) << "planned in the frame the mesh came";
    EXPECT_TRUE(agent->hasPath());
    // The wall's end widened by the agent's radius puts the turns near (6.5, -1) and (6.5, 1). Two
    // legs of about 8.2 and the 2 between them make some 18.4, against 12 straight through the
    // wall.
    EXPECT_GT(agent->remainingDistance(), 12.f + 6.f) << "the way round is longer than the straight line";
    float widest = 0;
    // At speed 4 the way takes about five seconds. The limit of fifteen only ends the loop if the
    // agent never arrives.
    for (int i = 0; i < 60 * 15 && flatDistanceTo(Vec3(0, 0, 6)) > 0.05f; ++i) {
        engine.frame(1.f / 60);
        ASSERT_FALSE(insideWall(pos())) << pos().x << " " << pos().z;
        widest = std::max(widest, std::fabs(pos().x));
        EXPECT_LE(glm::length(agent->velocity()), 4.f + 1e-3f);
    }
    EXPECT_TRUE(engine.navigation().isBuilt());
    // The wall ends at 6 to either side, so passing that mark shows the agent went round it.
    EXPECT_GT(widest, 6.f);
    EXPECT_LT(flatDistanceTo(Vec3(0, 0, 6)), 0.05f);
    EXPECT_NEAR(pos().y, 0, 0.01f) << "feet on the ground, not on the mesh's voxel tops";
    // The loop above stops within 0.05 of the goal, perhaps still moving; half a second more lets
    // the agent come to rest.
    for (int i = 0; i < 30; ++i)
        engine.frame(1.f / 60);
    EXPECT_LT(agent->remainingDistance(), 0.02f);
    EXPECT_EQ(agent->velocity(), Vec3(0));
}

TEST_F(NavigationTest, DisabledAgentStandsStillAndKeepsItsPlace) {
    load(yard());
    agent->setDestination(Vec3(0, 0, 6));
    waitForMesh();
    for (int i = 0; i < 60; ++i)
        engine.frame(1.f / 60);
    Vec3 held = pos();
    // Without this check the test would also pass for an agent that had never set off.
    EXPECT_GT(glm::length(held - Vec3(0, 0, -6)), 1.f) << "it was walking";
    agent->setEnabled(false);
    // Read before another frame runs, so disabling must clear the velocity itself.
    EXPECT_EQ(agent->velocity(), Vec3(0));
    for (int i = 0; i < 120; ++i) {
        agent->setDestination(Vec3(0, 0, 6)); // re-aimed every frame by its owner, still standing
        engine.frame(1.f / 60);
    }
    EXPECT_EQ(pos(), held);
    // No destination is given after this, so the one set while the agent was disabled must be kept
    // for it to arrive.
    agent->setEnabled(true);
    for (int i = 0; i < 60 * 15; ++i)
        engine.frame(1.f / 60);
    EXPECT_LT(flatDistanceTo(Vec3(0, 0, 6)), 0.05f);
}

TEST_F(NavigationTest, StoppedAgentKeepsItsPathAndWarpPlacesItOnTheMesh) {
    load(yard());
    agent->setDestination(Vec3(0, 0, 6));
    waitForMesh();
    for (int i = 0; i < 30; ++i)
        engine.frame(1.f / 60);
    agent->isStopped = true;
    // One frame lets the agent take up the stop before its place is noted.
    engine.frame(1.f / 60);
    Vec3 held = pos();
    for (int i = 0; i < 30; ++i)
        engine.frame(1.f / 60);
    EXPECT_EQ(pos(), held);
    EXPECT_TRUE(agent->hasPath());
    // Half a second at speed 4 covers at most 2 of the roughly 18 m, so much of the path must
    // remain. A path dropped by the stop would show here.
    EXPECT_GT(agent->remainingDistance(), 5.f);
    agent->isStopped = false;
    for (int i = 0; i < 60 * 15; ++i)
        engine.frame(1.f / 60);
    EXPECT_LT(flatDistanceTo(Vec3(0, 0, 6)), 0.05f);

    EXPECT_TRUE(agent->warp(Vec3(-15, 3, -15))); // above the ground: dropped onto it
    // Checked before any frame runs: warp moves the agent within the call.
    EXPECT_LT(flatDistanceTo(Vec3(-15, 0, -15)), 0.05f);
    EXPECT_NEAR(pos().y, 0, 0.01f);
    // The warp also ends the old path, or the agent would walk off again in the frames below.
    EXPECT_FALSE(agent->hasPath());
    for (int i = 0; i < 30; ++i)
        engine.frame(1.f / 60);
    EXPECT_LT(flatDistanceTo(Vec3(-15, 0, -15)), 0.05f) << "no path, no walking";
}

TEST_F(NavigationTest, UnreachableDestinationTakesTheAgentAsNearAsItCanGet) {
    load(yard());
    agent->setDestination(Vec3(0, 0, 60)); // beyond the ground's far edge at z = 20
    for (int i = 0; i < 60 * 20; ++i)
        engine.frame(1.f / 60);
    // The ground ends at z = 20 and the mesh keeps the agent's radius away from the edge, which
    // leaves 19.5.
    EXPECT_NEAR(pos().z, 20.f - 0.5f, 0.6f);
    EXPECT_LT(std::fabs(pos().x), 1.f);
    std::vector<Vec3> corners;
    // Starts as true so that the false expected below can only have been written by the call. A
    // partial path still counts as found; only this flag tells it from a whole one.
    bool complete = true;
    ASSERT_TRUE(engine.navigation().calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 60), corners, &complete));
    EXPECT_FALSE(complete);
}

TEST_F(NavigationTest, AgentRadiusFromTheSceneDecidesWhatGapsAreOpen) {
    struct Case {
        float radius;
        bool throughGap;
    };
    // An agent needs twice its radius: 0.6 m fits through the 1.5 m gap, 2 m does not.
    for (Case c : {Case{0.3f, true}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.radius);
        Engine e(quiet());
        Json doc = yard(c.radius);
        // Split the wall, leaving a 1.5 m gap at x = 0.
        doc["objects"][1]["position"] = {-3.75, 1, 0};
        // Walls 6 wide, centred 3.75 to either side, reach from 0.75 to 6.75 and leave the gap
        // between them.
        doc["objects"][1]["behaviours"][0]["fields"]["size"] = {6, 2, 1};
        doc["objects"].push_back(Json::parse(R"({"name": "wall2", "position": [3.75, 1, 0],
            "behaviours": [{"class": "BoxCollider", "fields": {"size": [6, 2, 1]}}]})"));
        std::string err;
        ASSERT_TRUE(e.scenes().buildJson(doc, "yard.json", err)) << err;
        EXPECT_EQ(e.navigation().settings().agentRadius, c.radius);
        std::vector<Vec3> corners;
        ASSERT_TRUE(e.navigation().calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 6), corners));
        float widest = 0;
        for (Vec3 p : corners)
            widest = std::max(widest, std::fabs(p.x));
        // A path through the gap keeps its corners within 1 of the middle, while one round the
        // walls must go beyond 6.75.
        EXPECT_EQ(widest < 1.f, c.throughGap) << widest;
    }
}

TEST(NavigationSources, WalkableGroundIsTerrainWalkableLayersAndMarkedObjects) {
    Engine e(quiet());
    std::string err;
    // The pieces stand well apart, so a search reaching 0.6 from one probe cannot find its
    // neighbour's ground. The last two are on a walkable layer yet are no ground, one as a trigger
    // and the other for its Rigidbody.
    auto doc = Json::parse(R"({"settings": {"navigation": {"walkableLayers": [3, 8]}}, "objects": [
        {"name": "terrain", "position": [-20, 0, -20], "behaviours": [{"class": "Terrain", "fields": {"size": [20, 4, 20], "resolution": 3}}]},
        {"name": "road", "layer": 8, "position": [10, 0, 10], "behaviours": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
        {"name": "crate", "position": [30, 0, 10], "behaviours": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
        {"name": "deck", "position": [50, 0, 10], "behaviours": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}},
                                                                {"class": "NavMeshSource"}]},
        {"name": "zone", "layer": 8, "position": [70, 0, 10], "behaviours": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10], "isTrigger": true}}]},
        {"name": "cart", "layer": 8, "position": [90, 0, 10], "behaviours": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}},
                                                                            {"class": "Rigidbody", "fields": {"isKinematic": true}}]}
    ]})");
    ASSERT_TRUE(e.scenes().buildJson(doc, "x.json", err)) << err;
    // A flat terrain: its heights are set by the game, not read from a file.
    e.find("terrain")->getBehaviour<Terrain>()->setHeights(3, std::vector<float>(9, 0.25f));
    struct Case {
        const char* what;
        Vec3 probe;
        bool walkable;
    };
    // The probes lie on the tops: 0.5 for boxes 1 high centred at 0, and 1 for the terrain, whose
    // height of 0.25 is scaled by its size of 4.
    const Case cases[] = {
        {"terrain", {-10, 1, -10}, true},          {"ground-layer collider", {10, 0.5f, 10}, true},
        {"other collider", {30, 0.5f, 10}, false}, {"marked collider", {50, 0.5f, 10}, true},
        {"trigger", {70, 0.5f, 10}, false},        {"collider on a body", {90, 0.5f, 10}, false},
    };
    for (const Case& c : cases) {
        Vec3 on;
        bool found = e.navigation().samplePosition(c.probe, 0.6f, on);
        EXPECT_EQ(found, c.walkable) << c.what;
        // The point is compared only when one was found.
        if (found) {
            EXPECT_NEAR(on.y, c.probe.y, 0.35f) << c.what;
        }
    }
    // New heights from the game: the mesh follows the ground from the next frame on.
    e.find("terrain")->getBehaviour<Terrain>()->setHeights(3, std::vector<float>(9, 0.75f));
    // The changed ground is taken up in a frame, so one must run before the next query.
    e.frame(1.f / 60);
    Vec3 on;
    // The new surface is at 0.75 * 4 = 3. The old one at 1 is out of reach of this probe, so an
    // outdated mesh would find nothing.
    ASSERT_TRUE(e.navigation().samplePosition(Vec3(-10, 3, -10), 0.6f, on));
    EXPECT_NEAR(on.y, 3, 0.35f);
}

TEST(NavigationSources, ALayerIsGroundOnlyWhereTheSceneSaysSo) {
    // The engine gives no layer a meaning of its own: without the setting a collider on
    // the game's ground layer is an obstacle, and a bad setting is refused with a reason.
    struct Case {
        const char* settings;
        bool walkable;
        // Text the log must contain, or null when none of this kind is expected.
        const char* error;
    };
    const Case cases[] = {
        {R"({})", false, nullptr},
        {R"({"navigation": {"walkableLayers": [8]}})", true, nullptr},
        {R"({"navigation": {"walkableLayers": [9]}})", false, nullptr},
        {R"({"navigation": {"walkableLayers": [32]}})", false,
         "\"walkableLayers\" must be a list of layers from 0 to 31"},
        {R"({"navigation": {"walkableLayers": 8}})", false, "\"walkableLayers\" must be a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Engine e(quiet());
        std::string err;
        Json doc = Json::parse(R"({"objects": [{"name": "road", "layer": 8, "behaviours": [
                                     {"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]}]})");
        doc["settings"] = Json::parse(c.settings);
        // A bad setting does not stop the scene from being built. It shows in the log, and the
        // road is then not walkable.
        ASSERT_TRUE(e.scenes().buildJson(doc, "x.json", err)) << err;
        Vec3 on;
        EXPECT_EQ(e.navigation().samplePosition(Vec3(0, 0.5f, 0), 0.6f, on), c.walkable);
        bool logged = false;
        // Null is tested before find, which must not be given a null pointer.
        for (const LogLine& l : e.log().lines())
            logged = logged || (c.error && l.text.find(c.error) != std::string::npos);
        EXPECT_EQ(logged, c.error != nullptr);
    }
}

// A scene loaded again over the same ground takes the tiles of the last build; other
// ground (a wall moved) is built afresh, and the paths are those of a fresh build.
TEST(NavigationCache, TheSameGroundAgainTakesTheLastTilesAndOtherGroundIsBuilt) {
    Engine e{quiet()};
    // Clears the scene and builds it again in the same engine, so anything reused was kept by the
    // navigation across the clearing. The query makes the mesh, after which the lastBuild flags
    // speak of this load.
    auto pathOver = [&](const Json& doc) {
        e.clearScene();
        std::string err;
        EXPECT_TRUE(e.scenes().buildJson(doc, "yard.json", err)) << err;
        std::vector<Vec3> corners;
        EXPECT_TRUE(e.navigation().calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 6), corners));
        return corners;
    };
    const Json first = yard();
    const std::vector<Vec3> fresh = pathOver(first);
    EXPECT_FALSE(e.navigation().lastBuildFromCache());
    EXPECT_EQ(pathOver(first), fresh);
    EXPECT_TRUE(e.navigation().lastBuildFromCache());
    Json moved = yard();
    // Now the wall covers x from 0 to 12, so the short way leads past its other end and the path
    // must differ.
    moved["objects"][1]["position"] = Json::array({6, 1, 0});
    const std::vector<Vec3> other = pathOver(moved);
    EXPECT_FALSE(e.navigation().lastBuildFromCache());
    EXPECT_NE(other, fresh);
    // A new engine has no tiles from an earlier load, so its path is the measure for the one found
    // after the wall moved.
    Engine clean{quiet()};
    std::string err;
    ASSERT_TRUE(clean.scenes().buildJson(moved, "yard.json", err)) << err;
    std::vector<Vec3> cleanPath;
    ASSERT_TRUE(clean.navigation().calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 6), cleanPath));
    EXPECT_EQ(other, cleanPath);
    // The ground is the first one again and only the agent radius differs. The call is made for
    // its build; the path is not used.
    pathOver(yard(0.9f));
    EXPECT_FALSE(e.navigation().lastBuildFromCache()) << "other settings, other tiles";
}

// The mesh built ahead while the level plays is taken only when the scene still holds the
// geometry it was built from, and its paths are those of a mesh built at the need.
TEST(NavigationAhead, TheMeshBuiltAheadServesOnlyTheSceneItWasBuiltFrom) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> change; // between the start ahead and the need
        // Whether the mesh built ahead may still be used after the change.
        bool ahead;
    };
    const Case cases[] = {
        {"nothing changed", [](Engine&) {}, true},
        {"the wall moved", [](Engine& e) { e.find("wall")->transform().setPosition(Vec3(6, 1, 0)); }, false},
        {"the wall went", [](Engine& e) { e.find("wall")->setActive(false); }, false},
        {"the wall grew",
         [](Engine& e) { e.find("wall")->getBehaviour<BoxCollider>()->size = Vec3(30, 2, 1); }, false},
        {"a crate came in",
         [](Engine& e) {
             SceneObject& o = e.createObject("crate");
             o.transform().setPosition(Vec3(0, 0.5f, -3));
             o.addBehaviour<BoxCollider>();
         },
         false},
        {"the walkable layers changed",
         [](Engine& e) {
             // setSettings takes the whole set, so a copy is changed to keep the radius, cell size
             // and the rest as the scene gave them.
             NavSettings s = e.navigation().settings();
             s.walkableLayers = layerBit(8) | layerBit(0);
             e.navigation().setSettings(s);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With playFirst false no frame runs, so the mesh can only be built by the query. With
        // true, five frames start it ahead, and the change falls between that start and the query.
        auto path = [&](bool playFirst) {
            Engine e{quiet()};
            std::string err;
            EXPECT_TRUE(e.scenes().buildJson(yard(), "yard.json", err)) << err;
            // It came in, and stands until it is sent off: as a level's runners wait.
            e.find("walker")->getBehaviour<NavMeshAgent>()->setEnabled(false);
            if (playFirst)
                for (int i = 0; i < 5; ++i)
                    e.frame(1.f / 60);
            c.change(e);
            std::vector<Vec3> corners;
            EXPECT_TRUE(e.navigation().calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 6), corners));
            // A mesh built ahead is expected only if frames ran and the scene stayed the same;
            // otherwise the query must have built its own.
            EXPECT_EQ(e.navigation().lastBuildAhead(), playFirst && c.ahead);
            return corners;
        };
        const std::vector<Vec3> atNeed = path(false);
        // Whether the mesh ahead was used or turned down, the path must match the one built at the
        // need.
        EXPECT_EQ(path(true), atNeed);
    }
}

// Agents get their mesh in the same frame whether it was built, read from the cache folder
// or kept from the last load of the same ground: a run played again walks as it did.
TEST(NavigationAhead, AgentsGetTheMeshInTheSameFrameWhereverItComesFrom) {
    const std::string cache = testsupport::testDir("nav-cache");
    // Counts frames until the walker first leaves its place, which takes in the wait for the mesh.
    // Clearing first lets the same engine load the yard twice.
    auto framesToWalk = [](Engine& e) {
        e.clearScene();
        std::string err;
        EXPECT_TRUE(e.scenes().buildJson(yard(), "yard.json", err)) << err;
        auto* agent = e.find("walker")->getBehaviour<NavMeshAgent>();
        agent->setDestination(Vec3(0, 0, 6));
        const Vec3 start = agent->transform().position();
        int frames = 0;
        while (frames < 600 && agent->transform().position() == start) {
            e.frame(1.f / 60);
            ++frames;
        }
        return frames;
    };
    EngineOptions o = quiet();
    o.cacheDir = cache;
    Engine built{o};
    // This run must come first: it fills the cache folder that the second engine reads from.
    const int first = framesToWalk(built);
    EXPECT_FALSE(built.navigation().lastBuildFromDisk());
    EXPECT_GT(first, 1) << "the agents waited for the mesh";
    // Without this, runs in which the walker never moved would all return 600 and pass as equal.
    EXPECT_LT(first, 600);
    Engine fromDisk{o};
    EXPECT_EQ(framesToWalk(fromDisk), first);
    EXPECT_TRUE(fromDisk.navigation().lastBuildFromDisk());
    // The second load in this engine finds the tiles still in memory, so the source changes from
    // disk to cache while the frame count stays the same.
    EXPECT_EQ(framesToWalk(fromDisk), first) << "the same ground loaded again";
    EXPECT_TRUE(fromDisk.navigation().lastBuildFromCache());
}

TEST(NavigationAhead, NothingIsBuiltAheadWithoutAnAgentInPlay) {
    struct Case {
        const char* what;
        bool walker;
        bool putAway; // as the levels not chosen are put away when the play scene starts
    };
    for (const Case& c : {Case{"no agent", false, false}, Case{"the agent's object put away", true, true}}) {
        SCOPED_TRACE(c.what);
        Engine e{quiet()};
        Json doc = yard();
        // Index 2 is the walker in the yard's list of objects.
        if (!c.walker) doc["objects"].erase(2);
        std::string err;
        ASSERT_TRUE(e.scenes().buildJson(doc, "yard.json", err)) << err;
        // Puts the whole object away. Disabling only the agent, as the test above does, still lets
        // the mesh be built ahead.
        if (c.putAway) e.find("walker")->setActive(false);
        for (int i = 0; i < 5; ++i)
            e.frame(1.f / 60);
        std::vector<Vec3> corners;
        // The mesh is still made at the query, so a path is found even though nothing was
        // prepared.
        EXPECT_TRUE(e.navigation().calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 6), corners));
        EXPECT_FALSE(e.navigation().lastBuildAhead());
    }
}

// Ground under water deeper than the wading depth is no ground: a walker sent across a
// deep pond stops at its edge; a shallow one it wades through. Only boxes on the water
// layers count.
TEST_F(NavigationTest, GroundUnderDeepWaterIsNotWalked) {
    struct Case {
        const char* what;
        float surface; // the pond's top; the ground is at 0
        int layer;
        bool crosses;
    } cases[] = {
        {"shallow pond", 0.5f, 4, true},
        {"deep pond", 2.5f, 4, false},
        {"deep box on another layer", 2.5f, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e(quiet());
        Json doc = yard();
        doc["settings"]["navigation"]["waterLayers"] = {4};
        // Water up to 1 deep may be waded: a surface at 0.5 over ground at 0 is within that, one
        // at 2.5 is not.
        doc["settings"]["navigation"]["wadeDepth"] = 1;
        doc["objects"].erase(1); // no wall
        // a pond across the whole yard, 8 m wide, between the walker and its goal
        doc["objects"].push_back(
            {{"name", "pond"},
             {"layer", c.layer},
             {"position", {0, c.surface - 3, 0}},
             {"behaviours",
              {{{"class", "BoxCollider"}, {"fields", {{"size", {40, 6, 8}}, {"isTrigger", true}}}}}}});
        std::string err;
        ASSERT_TRUE(e.scenes().buildJson(doc, "pond.json", err)) << err;
        auto* a = e.find("walker")->getBehaviour<NavMeshAgent>();
        a->setDestination(Vec3(0, 0, 10));
        // Eight seconds at speed 4 would cover 32 m, twice the 16 m to the goal, so a walker still
        // short of it was held back and not merely slow.
        for (int i = 0; i < 60 * 8; ++i)
            e.frame(1.f / 60);
        // The pond box is 6 high and centred 3 below its surface, and it covers z from -4 to 4. A
        // walker that crosses ends near 10; one that is stopped stands near -4, on the side it
        // came from.
        const float z = a->transform().position().z;
        if (c.crosses)
            EXPECT_GT(z, 9.f);
        else {
            EXPECT_LT(z, -3.5f) << "waits at the near edge";
            EXPECT_GT(z, -5.f) << "as near to the goal as the ground goes";
        }
    }
}
