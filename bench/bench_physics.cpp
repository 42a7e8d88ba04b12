// SPDX-License-Identifier: MIT
// The physics step and ray casts of a play-level world, ours beside plain Bullet doing
// the same work: a 1350 x 1150 heightfield, 300 falling bodies, 60 trigger zones.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "level_play/game_layers.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/terrain/terrain.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

// Samples per side, so the terrain has 256 intervals each way: 1350 / 256 is about 5.27 m between
// samples in x, and 1150 / 256 about 4.49 m in z. Hence the kRes - 1 wherever a spacing is worked
// out.
constexpr int kRes = 257;
// The y part scales the samples: a sample of 1 stands 60 m above kTerrainOrigin.y.
const Vec3 kTerrainSize(1350, 60, 1150);
const Vec3 kTerrainOrigin(-200, -10, -500);
constexpr int kBodies = 300;
constexpr int kTriggers = 60;
constexpr int kStatics = 150; // a real level's static boxes: buildings, walls, pads, props
constexpr int kRays = 500;
// Seconds per step. Both worlds step by it, and Raw also derives its angular damping from it.
constexpr float kDt = 0.02f;

// Row-major samples, z * kRes + x, as fractions of the terrain's height. The two waves add at most
// 0.25 and 0.1 to 0.4, so values stay within 0.05 to 0.75: 3 to 45 m after scaling, or -7 to 35 m
// in world height.
std::vector<float> heights01() {
    std::vector<float> h(kRes * kRes);
    for (int z = 0; z < kRes; ++z)
        for (int x = 0; x < kRes; ++x)
            h[static_cast<size_t>(z * kRes + x)] =
                0.4f +
                0.25f * std::sin(static_cast<float>(x) * 0.07f) * std::cos(static_cast<float>(z) * 0.05f) +
                0.1f * std::sin(static_cast<float>(x + 2 * z) * 0.21f);
    return h;
}

// Terrain height at a world point, the same bilinear rule as Terrain::sampleHeight.
float heightAt(const std::vector<float>& h, float wx, float wz) {
    // World position to sample units. For wx = 500, 700 / 1350 * 256 is about 132.74, so x0 is 132
    // and tx 0.74: the result takes 26% of column 132 and 74% of column 133.
    float fx = (wx - kTerrainOrigin.x) / kTerrainSize.x * (kRes - 1),
          fz = (wz - kTerrainOrigin.z) / kTerrainSize.z * (kRes - 1);
    int x0 = static_cast<int>(fx), z0 = static_cast<int>(fz);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto at = [&](int x, int z) { return h[static_cast<size_t>(z * kRes + x)] * kTerrainSize.y; };
    return kTerrainOrigin.y + (at(x0, z0) * (1 - tx) + at(x0 + 1, z0) * tx) * (1 - tz) +
           (at(x0, z0 + 1) * (1 - tx) + at(x0 + 1, z0 + 1) * tx) * tz;
}

// A falling body. Only the shape's kind is kept, not its size: Ours leaves its colliders at their
// defaults and Raw has a 1 m box and a sphere of radius 0.5, so a new size has to be set in both.
struct BodySpec {
    Vec3 pos;
    bool box;
    float mass;
};
// The zone's centre. Its 4 m cube is written twice, as a full size in Ours and as half extents of
// 2 in Raw; change them together.
struct TriggerSpec {
    Vec3 pos;
};
// The centre and the full size along each axis. Raw halves the size, since btBoxShape takes half
// extents.
struct StaticSpec {
    Vec3 pos, size;
};
// The one description from which both Ours and Raw are built, so that they start from the same
// bodies, zones, boxes and rays. Everything is computed from loop indices, with no random numbers,
// so each run gets the same world.
struct World {
    std::vector<float> h = heights01();
    std::vector<BodySpec> bodies;
    std::vector<TriggerSpec> triggers;
    std::vector<StaticSpec> statics;
    std::vector<std::pair<Vec3, Vec3>> rays; // from, to
    World() {
        for (int i = 0; i < kBodies; ++i) {
            // Rows of 20, dropped from 3 to 9 m above the ground. Body 27 is in column 7 of row 1:
            // x = 521.7, z = 103.3, 9 m up (27 % 7 = 6), a sphere as 27 is odd, with mass 1.
            float x = 500 + static_cast<float>(i % 20) * 3.1f, z = 100 + static_cast<float>(i / 20) * 3.3f;
            bodies.push_back({Vec3(x, heightAt(h, x, z) + 3 + static_cast<float>(i % 7), z), i % 2 == 0,
                              1.f + static_cast<float>(i % 3)});
        }
        for (int i = 0; i < kTriggers; ++i) {
            // Six rows of ten over much the same ground as the bodies, which therefore fall into
            // the zones. The centre is 2 m up, so a 4 m cube has its underside at the ground
            // height sampled there.
            float x = 495 + static_cast<float>(i % 10) * 7.f, z = 95 + static_cast<float>(i / 10) * 9.f;
            triggers.push_back({Vec3(x, heightAt(h, x, z) + 2, z)});
        }
        for (int i = 0; i < kStatics; ++i) {
            // Spread over the whole terrain, most of them away from the falling bodies.
            float x = 20 + static_cast<float>(i % 15) * 65.f, z = 20 + static_cast<float>(i / 15) * 70.f;
            Vec3 size(4 + static_cast<float>(i % 4) * 3, 3 + static_cast<float>(i % 5) * 4,
                      4 + static_cast<float>(i % 3) * 5);
            // Raised by half its height, so the base is level with the ground under the box's
            // centre.
            statics.push_back({Vec3(x, heightAt(h, x, z) + size.y / 2, z), size});
        }
        for (int i = 0; i < kRays; ++i) {
            float x = 480 + static_cast<float>(i % 25) * 3.f, z = 90 + static_cast<float>(i / 25) * 3.f;
            // Every fifth ray is a long slanted one, 80 m across in x; the others go straight down
            // from 200 to -200, past the whole height range of the terrain. That makes 100 slanted
            // and 400 vertical rays.
            if (i % 5 == 4)
                rays.push_back({Vec3(x - 40, 20, z), Vec3(x + 40, heightAt(h, x, z), z)});
            else
                rays.push_back({Vec3(x, 200, z), Vec3(x, -200, z)});
        }
    }
};

// ---- ours ---------------------------------------------------------------------------------

struct Ours {
    // Built from opts() in the initialiser list, before the constructor's body adds objects to it;
    // opts() is static because no Ours is complete at that point.
    Engine engine;
    explicit Ours(const World& w) : engine(opts()) {
        SceneObject& t = engine.createObject("terrain");
        t.setLayer(skylift::layers::Ground);
        t.transform().setPosition(kTerrainOrigin);
        auto& terrain = t.addBehaviour<Terrain>();
        terrain.size = kTerrainSize;
        terrain.setHeights(kRes, w.h);
        t.addBehaviour<TerrainCollider>();
        for (const auto& b : w.bodies) {
            SceneObject& o = engine.createObject("body");
            o.transform().setPosition(b.pos);
            if (b.box)
                o.addBehaviour<BoxCollider>();
            else
                o.addBehaviour<SphereCollider>();
            o.addBehaviour<Rigidbody>().mass = b.mass;
        }
        for (const auto& tr : w.triggers) {
            SceneObject& o = engine.createObject("zone");
            o.setLayer(skylift::layers::Trigger);
            o.transform().setPosition(tr.pos);
            auto& c = o.addBehaviour<BoxCollider>();
            c.size = Vec3(4);
            c.isTrigger = true;
        }
        for (const auto& st : w.statics) {
            SceneObject& o = engine.createObject("building");
            o.setLayer(skylift::layers::Ground);
            o.transform().setPosition(st.pos);
            o.addBehaviour<BoxCollider>().size = st.size;
        }
    }
    static EngineOptions opts() {
        EngineOptions o = testsupport::benchOptions("skylift-bench-physics");
        return o;
    }
    // Steps the physics directly instead of running a whole engine frame, to match the single
    // Bullet step in Raw.
    void step() { engine.physics().physicsStep(kDt); }
};

// ---- plain Bullet -----------------------------------------------------------------------------

struct Raw {
    // Declaration order matters: the world is given pointers to the four members above it, so they
    // must be built before it and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The heightfield shape keeps a pointer to this data and makes no copy. The vector must
    // outlive the shape, and must not grow once the shape exists.
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    // These three shapes are shared by all bodies and zones of their kind, as a Bullet shape holds
    // no position or mass. The static boxes differ in size, so each has its own in staticShapes.
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape sphere{0.5f};
    btBoxShape zone{btVector3(2, 2, 2)};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    std::vector<std::unique_ptr<btBoxShape>> staticShapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;

    explicit Raw(const World& w) {
        world.setGravity(btVector3(0, -9.81f, 0));
        float lo = 1e30f, hi = -1e30f;
        for (float v : w.h) {
            // Scaled to metres here, so the shape's own vertical scaling can stay at 1.
            heights.push_back(v * kTerrainSize.y);
            lo = std::min(lo, heights.back());
            hi = std::max(hi, heights.back());
        }
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(kRes, kRes, heights.data(), 1.f, lo, hi, 1,
                                                                   PHY_FLOAT, false);
        // Bullet spaces the samples one unit apart; this stretches the 256 intervals over the
        // terrain's real width and depth.
        terrainShape->setLocalScaling(btVector3(kTerrainSize.x / (kRes - 1), 1, kTerrainSize.z / (kRes - 1)));
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, terrainShape.get());
        gi.m_startWorldTransform.setIdentity();
        // Bullet centres a heightfield on its own bounds, vertically on the midpoint of lo and hi,
        // while kTerrainOrigin is the low corner. Without these offsets the ground would lie half
        // a terrain away and at the wrong height.
        gi.m_startWorldTransform.setOrigin(btVector3(kTerrainOrigin.x + kTerrainSize.x / 2,
                                                     kTerrainOrigin.y + (lo + hi) / 2,
                                                     kTerrainOrigin.z + kTerrainSize.z / 2));
        gi.m_friction = 0.6f;
        ground = std::make_unique<btRigidBody>(gi);
        world.addRigidBody(ground.get());
        for (const auto& b : w.bodies) {
            btCollisionShape* s = b.box ? static_cast<btCollisionShape*>(&box) : &sphere;
            btVector3 inertia;
            // Inertia depends on the mass as well as the shape, so it is worked out per body even
            // though the shape is shared.
            s->calculateLocalInertia(b.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(b.mass, nullptr, s, inertia);
            ci.m_startWorldTransform.setIdentity();
            ci.m_startWorldTransform.setOrigin(btVector3(b.pos.x, b.pos.y, b.pos.z));
            ci.m_friction = 0.6f;
            // Bullet multiplies the spin by (1 - damping)^dt each step. This solves for the
            // damping that makes that factor 1 / (1 + 0.05 * kDt): with kDt = 0.02 the factor is
            // about 0.9990 and the damping about 0.0487.
            ci.m_angularDamping = 1.f - std::pow(1.f / (1.f + 0.05f * kDt), 1.f / kDt);
            bodies.push_back(std::make_unique<btRigidBody>(ci));
            world.addRigidBody(bodies.back().get());
        }
        for (const auto& t : w.triggers) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&zone);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(t.pos.x, t.pos.y, t.pos.z)));
            // Overlaps are still found, but nothing is pushed by the zone.
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Bullet skips a pair when both objects are inactive. A zone that stays active keeps
            // being tested against bodies that have gone to sleep in it.
            o->forceActivationState(DISABLE_DEACTIVATION);
            // The mask leaves out static objects, so zones are not paired with the terrain, the
            // buildings or one another.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            triggers.push_back(std::move(o));
        }
        for (const auto& st : w.statics) {
            staticShapes.push_back(
                std::make_unique<btBoxShape>(btVector3(st.size.x / 2, st.size.y / 2, st.size.z / 2)));
            btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, staticShapes.back().get());
            ci.m_startWorldTransform.setIdentity();
            ci.m_startWorldTransform.setOrigin(btVector3(st.pos.x, st.pos.y, st.pos.z));
            ci.m_friction = 0.6f;
            statics.push_back(std::make_unique<btRigidBody>(ci));
            world.addRigidBody(statics.back().get());
        }
    }
    // The bodies and zones are declared after the world and so are destroyed before it; they have
    // to leave it first, or its destructor would reach freed objects. Going from the end keeps the
    // remaining indices valid, as removal moves the last object into the gap.
    ~Raw() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
    // Zero substeps makes Bullet take exactly one step of kDt. With its fixed-step accumulator,
    // rounding could give a call no step or two.
    void step() { world.stepSimulation(kDt, 0, kDt); }
};

// Built on first use, which each benchmark reaches before its timed loop, and then shared by all
// of them.
const World& world() {
    static World w;
    return w;
}

constexpr int kSteps = 600; // 12 s: the fall, the landing and the settling

void BM_PhysicsStep_Ours(benchmark::State& state) {
    Ours ours(world());
    for (auto _ : state)
        ours.step();
}
void BM_PhysicsStep_RawBullet(benchmark::State& state) {
    Raw raw(world());
    for (auto _ : state)
        raw.step();
}
// The cost of a step changes as bodies fall, land and settle, so the count is fixed: both rows
// average over the same 12 s. Each repetition builds its world anew.
BENCHMARK(BM_PhysicsStep_Ours)->Iterations(kSteps)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_RawBullet)->Iterations(kSteps)->Repetitions(3)->Unit(benchmark::kMicrosecond);

void BM_Raycasts500_Ours(benchmark::State& state) {
    Ours ours(world());
    // Two simulated seconds before timing. A free fall of 9 m takes about 1.4 s, so the rays meet
    // bodies that have mostly come down. The world then stands still while the rays are cast.
    for (int i = 0; i < 100; ++i)
        ours.step();
    Physics& p = ours.engine.physics();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : world().rays) {
            RaycastHit h;
            Vec3 d = to - from;
            // The length of d is the range, so that the ray stops at `to` like Bullet's segment.
            // Triggers are included because the default filters of Bullet's ray callback let it
            // hit the zones too.
            hits += p.raycast(from, d, h, glm::length(d), kAllLayers, QueryTriggers::Collide);
        }
    }
    benchmark::DoNotOptimize(hits);
    // Hits per pass over the 500 rays, comparable between the two rows however many iterations
    // each ran.
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
void BM_Raycasts500_RawBullet(benchmark::State& state) {
    Raw raw(world());
    for (int i = 0; i < 100; ++i)
        raw.step();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : world().rays) {
            btVector3 f(from.x, from.y, from.z), t(to.x, to.y, to.z);
            btCollisionWorld::ClosestRayResultCallback cb(f, t);
            raw.world.rayTest(f, t, cb);
            hits += cb.hasHit();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycasts500_Ours)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycasts500_RawBullet)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// The machine is shared, so the fair figure alternates the two on every step: both see
// the same load. Counters are microseconds per step (or per 500 rays) and their ratio.
double micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The row's own time covers both steps together; the separate figures are in the counters. A ratio
// above 1 means ours took longer.
void BM_PhysicsStep_Interleaved(benchmark::State& state) {
    Ours ours(world());
    Raw raw(world());
    double tOurs = 0, tRaw = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ours.step();
        auto t1 = std::chrono::steady_clock::now();
        raw.step();
        auto t2 = std::chrono::steady_clock::now();
        tOurs += micros(t1 - t0);
        tRaw += micros(t2 - t1);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = tOurs / n;
    state.counters["raw_us"] = tRaw / n;
    // A ratio of the totals, so long steps weigh more than they would in a mean of per-step
    // ratios.
    state.counters["ratio"] = tOurs / tRaw;
}
BENCHMARK(BM_PhysicsStep_Interleaved)->Iterations(kSteps)->Repetitions(3)->Unit(benchmark::kMicrosecond);

void BM_Raycasts500_Interleaved(benchmark::State& state) {
    Ours ours(world());
    Raw raw(world());
    // Both worlds advance by the same 100 steps, so that the rays find them in the same phase of
    // the fall.
    for (int i = 0; i < 100; ++i) {
        ours.step();
        raw.step();
    }
    Physics& p = ours.engine.physics();
    double tOurs = 0, tRaw = 0;
    int hitsOurs = 0, hitsRaw = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const auto& [from, to] : world().rays) {
            RaycastHit h;
            Vec3 d = to - from;
            hitsOurs += p.raycast(from, d, h, glm::length(d), kAllLayers, QueryTriggers::Collide);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (const auto& [from, to] : world().rays) {
            btVector3 f(from.x, from.y, from.z), t(to.x, to.y, to.z);
            btCollisionWorld::ClosestRayResultCallback cb(f, t);
            raw.world.rayTest(f, t, cb);
            hitsRaw += cb.hasHit();
        }
        auto t2 = std::chrono::steady_clock::now();
        tOurs += micros(t1 - t0);
        tRaw += micros(t2 - t1);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = tOurs / n;
    state.counters["raw_us"] = tRaw / n;
    state.counters["ratio"] = tOurs / tRaw;
    // Compares the totals over all iterations, not which object or point each ray met. A mismatch
    // marks the run as failed, since the times would then be for different work.
    if (hitsOurs != hitsRaw) state.SkipWithError("the two worlds disagree on the hits");
}
BENCHMARK(BM_Raycasts500_Interleaved)->Repetitions(3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
