// SPDX-License-Identifier: MIT
// Bad level content caught before it ships, on the generated play scene as each level
// switches it on: the quota can be met, nobody waits inside a building or under water,
// every figure stands with its feet on the ground, the landing spots stand on open ground, the safe points
// lie on the walkable mesh and every runner can reach each of them, and a ring chain is whole and in order.
#include "level_play/level_table.h"
#include "level_play/pilot.h"
#include "missions/chase_different_target.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

using namespace skylift;
using namespace skylift::testing;
using sky::Vec3;

namespace {

constexpr uint32_t kPickUpLayer = 1u << 10;

struct LevelContent : PlayFixture, ::testing::WithParamInterface<int> {
    int level() const { return GetParam(); }
    std::string set() const { return "Level" + std::to_string(level()); }
    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("levelConditions", level());
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        engine.frame(kFrame);
        engine.frame(kFrame);
    }
    std::vector<sky::SceneObject*> pickUps() {
        std::vector<sky::SceneObject*> out;
        for (sky::Transform* c : obj(set())->transform().children())
            if (c->sceneObject().compareTag("Men") || c->sceneObject().compareTag("Animal"))
                out.push_back(&c->sceneObject());
        return out;
    }
    // The solid things (no triggers, no pick-ups) a small ball at `p` touches.
    std::vector<std::string> solidsAt(Vec3 p, float radius) {
        std::vector<std::string> out;
        for (sky::Collider* c :
             engine.physics().overlapSphere(p, radius, ~kPickUpLayer, sky::QueryTriggers::Ignore))
            out.push_back(c->sceneObject().path());
        return out;
    }
    bool underWater(Vec3 p) {
        for (sky::Collider* c :
             engine.physics().overlapSphere(p, 0.1f, sky::kAllLayers, sky::QueryTriggers::Collide))
            if (c->sceneObject().compareTag("Water") && c->sceneObject().activeInHierarchy()) return true;
        return false;
    }
    // The first solid thing straight down from high above (x, z), and where.
    bool groundUnder(Vec3 p, sky::RaycastHit& hit) {
        return engine.physics().raycast(Vec3(p.x, 200, p.z), Vec3(0, -1, 0), hit, 400, ~kPickUpLayer);
    }
};

std::string at(Vec3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

} // namespace

TEST_P(LevelContent, EveryPickUpStandsInTheOpenOnDryGroundAndTheQuotaCanBeMet) {
    const auto all = pickUps();
    EXPECT_GE(static_cast<int>(all.size()), levelRow(level())->pickUps) << "the quota cannot be met";
    for (sky::SceneObject* o : all) {
        const Vec3 p = o->transform().position();
        sky::RaycastHit hit;
        ASSERT_TRUE(groundUnder(p, hit)) << o->path() << " at " << at(p) << " stands on nothing";
        // It stands on the first thing below the sky: not under a roof, a tree or a bridge.
        EXPECT_NEAR(hit.point.y, p.y, 1.0f)
            << o->path() << " at " << at(p) << ": something at " << at(hit.point) << " is over it";
        const auto inside = solidsAt(p + Vec3(0, 1.0f, 0), 0.45f);
        EXPECT_TRUE(inside.empty()) << o->path() << " at " << at(p) << " stands inside " << inside.front();
        EXPECT_FALSE(underWater(p + Vec3(0, 0.5f, 0))) << o->path() << " at " << at(p) << " stands in water";
    }
}

// On a slope an animal leans with the ground and each person of a group stands at the
// height under their own feet: no hoof or foot hangs in the air or sinks into the hill.
TEST_P(LevelContent, EveryFigureStandsWithItsFeetOnTheGround) {
    float worst = 0;
    for (sky::SceneObject* o : pickUps()) {
        if (o->getBehaviour<sky::NavMeshAgent>()) continue; // runners: their agent carries them
        std::vector<sky::Transform*> feet;
        for (const char* name : {"Hoof0", "Hoof1", "Hoof2", "Hoof3", "Man1", "Man2"})
            if (sky::Transform* t = o->transform().find(name)) feet.push_back(t);
        ASSERT_FALSE(feet.empty()) << o->path() << " has no feet to stand on";
        // Some stand a little over what their roof's collider is: the feet stand as the pivot does.
        sky::RaycastHit under;
        ASSERT_TRUE(groundUnder(o->transform().position(), under)) << o->path();
        const float lift = o->transform().position().y - under.point.y;
        for (sky::Transform* f : feet) {
            // a hoof's sole lies half its height under its centre; a person stands on their pivot
            const bool hoof = f->sceneObject().name().rfind("Hoof", 0) == 0;
            const Vec3 sole = f->position() - (hoof ? f->up() * (0.5f * f->localScale().y) : Vec3(0));
            sky::RaycastHit hit;
            ASSERT_TRUE(groundUnder(sole, hit)) << o->path();
            const float gap = sole.y - hit.point.y - lift;
            worst = std::max(worst, std::abs(gap));
            EXPECT_NEAR(gap, 0.f, 0.12f)
                << f->sceneObject().path() << " at " << at(sole) << ", ground at " << at(hit.point);
        }
        // the pick-up itself stays where it was placed, upright
        EXPECT_NEAR(o->transform().up().y, 1.f, 1e-4f) << o->path();
    }
    std::printf("level %d: the feet furthest from the ground: %.3f m\n", level(), worst);
}

TEST_P(LevelContent, EveryLandingSpotIsOpenGroundWithTheSkyAboveIt) {
    for (sky::Transform* c : obj(set())->transform().children()) {
        sky::SceneObject& spot = c->sceneObject();
        if (spot.name().rfind("LandingSpot", 0) != 0) continue;
        const Vec3 p = spot.transform().position();
        sky::RaycastHit hit;
        ASSERT_TRUE(groundUnder(p, hit)) << spot.path();
        EXPECT_NEAR(hit.point.y, p.y, 1.5f)
            << spot.path() << " at " << at(p) << ": " << at(hit.point) << " lies over it";
        EXPECT_FALSE(underWater(p + Vec3(0, 0.5f, 0))) << spot.path() << " is under water";
        // Room for the craft to sink onto it (the cranes' jibs swing over some, by design).
        for (const std::string& s : solidsAt(p + Vec3(0, 3.0f, 0), 2.5f))
            EXPECT_NE(s.find("/Crane"), std::string::npos) << spot.path() << " is blocked by " << s;
    }
}

TEST_P(LevelContent, EveryRunnerCanReachEverySafePointOnTheWalkableMesh) {
    std::vector<ChaseDifferentTarget*> runners;
    for (auto* r : engine.findBehaviours<ChaseDifferentTarget>())
        if (r->sceneObject().activeInHierarchy()) runners.push_back(r);
    if (runners.empty()) GTEST_SKIP() << "no runners in level " << level();
    const auto& targets = gm().playScript->targets;
    ASSERT_GE(targets.size(), 10u) << "a runner picks any of ten safe points";
    sky::Navigation& nav = engine.navigation();
    ASSERT_TRUE(nav.ensureBuilt());
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(targets[i]) << "safe point " << i;
        const Vec3 p = targets[i]->transform().position();
        Vec3 on;
        ASSERT_TRUE(nav.samplePosition(p, 1.0f, on))
            << targets[i]->path() << " at " << at(p) << " is off the mesh";
        EXPECT_FALSE(underWater(p + Vec3(0, 0.3f, 0))) << targets[i]->path() << " is under water";
        for (ChaseDifferentTarget* r : runners) {
            std::vector<Vec3> corners;
            bool complete = false;
            const Vec3 from = r->transform().position();
            ASSERT_TRUE(nav.calculatePath(from, p, corners, &complete) && complete && !corners.empty())
                << r->sceneObject().path() << " at " << at(from) << " cannot reach " << targets[i]->path();
            EXPECT_LE(glm::length(corners.back() - p), 1.0f)
                << r->sceneObject().path() << " would stop short of " << targets[i]->path()
                << " and run for ever";
        }
    }
}

TEST_P(LevelContent, ARingChainIsWholeInOrderAndFlyable) {
    std::vector<sky::SceneObject*> rings;
    for (sky::Transform* c : obj(set())->transform().children())
        if (c->sceneObject().compareTag("point") || c->sceneObject().compareTag("pointEnd"))
            rings.push_back(&c->sceneObject());
    if (rings.empty()) GTEST_SKIP() << "no rings in level " << level();
    for (size_t n = 1; n <= rings.size(); ++n) {
        sky::SceneObject* r = obj(set() + "/Ring (" + std::to_string(n) + ")");
        ASSERT_NE(r, nullptr) << "the chain breaks before ring " << n << " of " << rings.size();
        EXPECT_EQ(r->activeSelf(), n == 1) << "only the first ring shows at the start";
        EXPECT_EQ(r->tag(), n == rings.size() ? "pointEnd" : "point") << r->path();
        const Vec3 p = r->transform().position();
        sky::RaycastHit hit;
        ASSERT_TRUE(groundUnder(p, hit)) << r->path();
        EXPECT_GT(p.y - hit.point.y, 4.f) << r->path() << " too near the ground to fly through";
        EXPECT_LT(p.y, 35.f) << r->path() << " above the craft's ceiling";
    }
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelContent, ::testing::Range(1, kLevelCount + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
