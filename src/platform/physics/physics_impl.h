// SPDX-License-Identifier: MIT
#pragma once
// Shared by the physics .cpp files only: the Bullet world behind Physics, the state each
// rigid body and collider keeps in it, and the conversions between our types and Bullet's.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/heightfield_ray.h"
#include "platform/physics/physics.h"

namespace sky {

namespace physics_detail {

enum ObjKind : int { kBodyObject = 1, kColliderObject = 2 };
enum class ShapeKind { None, Box, Sphere, Capsule, Mesh, Terrain };

constexpr float kFarRay = 100000.f;

inline uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

inline btTransform poseOf(const Transform& t) {
    return btTransform(bt(t.rotation()), bt(t.position()));
}

inline Vec3 absv(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bullet damps by (1-d)^dt; game drag divides velocity by (1 + drag*dt) each step.
inline float dampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float f = 1.f / (1.f + drag * dt);
    return std::clamp(1.f - std::pow(f, 1.f / dt), 0.f, 1.f);
}

struct Pair {
    uint64_t key;
    bool trigger;
    Collider* a;
    Collider* b;
    ContactPoint contact;
    Vec3 relVel;
    bool operator<(const Pair& o) const { return key < o.key; }
};

enum class EventKind { Enter, Stay, Exit, Collide };
struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    ContactPoint contact;
    Vec3 relVel;
};
} // namespace physics_detail

// The physics files' own names, in every one of them.
using namespace physics_detail;

struct Collider::State {
    Physics::Impl* impl = nullptr;
    uint32_t serial = 0;
    bool registered = false;
    Rigidbody* body = nullptr; // owning body while attached
    bool trigger = false;
    bool needsPlacement = true;
    bool rebuildShape = true;
    bool badShapeLogged = false;
    int layer = 0;
    uint64_t version = 0;
    // What the shape was built from, to notice edits.
    ShapeKind kind = ShapeKind::None;
    Vec3 center{0}, size{0}, scale{1};
    float radius = 0, height = 0;
    int direction = 1;
    std::string mesh;
    bool convex = false;
    uint64_t terrainRevision = 0;
    Vec3 offset{0}; // shape centre in the object's frame (scaled)

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;
    std::vector<float> heights;
    HeightfieldRay terrainRay; // over `heights`, for static solid terrains
    // Static solids and triggers own a Bullet object; body solids live in the body's shape.
    std::unique_ptr<btCollisionObject> object;
};

struct Rigidbody::State {
    Physics::Impl* impl = nullptr;
    uint32_t serial = 0;
    bool registered = false;
    bool inWorld = false;
    bool shapeDirty = true;
    bool wasActive = true;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> solids; // children of the compound, in order
    bool usesCompound = false;
    std::vector<Collider*> triggers;
    uint64_t version = 0;
    // Applied values, to notice edits of the fields.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true, kinematic = false, fx = false, fy = false, fz = false;
    btVector3 localInertia{1, 1, 1};
    btVector3 preStepVelocity{0, 0, 0}; // what a collision reports as the impact speed
};

struct Physics::Impl {
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->mayMeet(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    Impl(World& w, Log& l, const EngineOptions& o) : objects(w), log(l), opts(o) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Static colliders sleep and are re-bounded only when the game moves them
        // (syncPoses), so the step leaves their bounds alone.
        world.setForceUpdateAllAabbs(false);
        resetMatrix();
    }
    ~Impl() {
        // Components normally leave first; whatever is left must leave the world before it goes.
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    World& objects;
    Log& log;
    const EngineOptions& opts;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    btEmptyShape emptyShape;

    uint32_t matrix[32]{};
    std::vector<uint64_t> ignored; // sorted collider pair keys
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Collider*> terrainColliders;
    bool structureDirty = false;
    uint32_t nextSerial = 1;
    std::vector<Pair> pairs, nextPairs;
    std::vector<Event> events;
    Collision collision;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes;

    void resetMatrix() {
        for (auto& m : matrix)
            m = kAllLayers;
    }
    bool layersMeet(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (matrix[a] >> b) & 1u;
    }
    bool isIgnored(uint32_t a, uint32_t b) const {
        return !ignored.empty() && std::binary_search(ignored.begin(), ignored.end(), pairKey(a, b));
    }

    // ---- classification of Bullet objects ----
    struct Info {
        Rigidbody::State* owner = nullptr;
        Collider::State* col = nullptr;
        bool trigger = false;
        bool dynamic = false;
        int layer = 0;
    };
    static Info info(const btCollisionObject* o) {
        Info i;
        if (o->getUserIndex() == kBodyObject) {
            auto* b = static_cast<Rigidbody::State*>(o->getUserPointer());
            i.owner = b;
            i.dynamic = !b->kinematic;
            i.layer = o->getUserIndex2();
            // A body shaped by one collider is filtered as that collider; compounds per child.
            if (!b->usesCompound && b->solids.size() == 1) i.col = b->solids[0]->state();
        } else if (o->getUserIndex() == kColliderObject) {
            auto* c = static_cast<Collider::State*>(o->getUserPointer());
            i.col = c;
            i.owner = c->body ? c->body->state() : nullptr;
            i.trigger = c->trigger;
            i.layer = c->layer;
        }
        return i;
    }
    bool mayMeet(const btCollisionObject* o0, const btCollisionObject* o1) const {
        Info a = info(o0), b = info(o1);
        if (!a.owner && !b.owner) return false;
        if (a.owner == b.owner) return false;
        if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
        if (!layersMeet(a.layer, b.layer)) return false;
        if (a.col && b.col && isIgnored(a.col->serial, b.col->serial)) return false;
        return true;
    }
    // ---- registration ----
    void addBody(Rigidbody& r);
    void removeBody(Rigidbody& r);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void detach(Collider& c);
    void refresh(btCollisionObject* o);
    void refreshCollider(Collider& c);
    void enter(btCollisionObject* o);

    // ---- the step ----
    void syncStructure();
    void rebuildBody(Rigidbody& r);
    bool buildShape(Collider& c);
    void placeCollider(Collider& c);
    void applyBodyParams(Rigidbody& r);
    void syncPoses();
    void writeBack();
    void collectPairs();
    void deliver();
    void deliverTo(EventKind kind, Collider& self, Collider& other, const ContactPoint& cp, Vec3 relVel,
                   const Ref<Collider>& selfRef, const Ref<Collider>& otherRef);
    void exitPairsOf(Collider& c);
};

namespace physics_detail {
inline Collider* colliderFromObject(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == kColliderObject) {
        const btCollisionShape* s = o->getCollisionShape();
        return static_cast<Collider*>(s->getUserPointer());
    }
    if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<Rigidbody::State*>(o->getUserPointer());
        if (b->solids.empty()) return nullptr;
        if (!b->usesCompound) return b->solids[0];
        if (index >= 0 && static_cast<size_t>(index) < b->solids.size())
            return b->solids[static_cast<size_t>(index)];
        return b->solids[0];
    }
    return nullptr;
}

// Compound children are filtered here: the broadphase sees only whole bodies.
inline bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* c0 = static_cast<Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<Collider*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->state() || !c1->state()) return true;
    Physics::Impl* impl = c0->state()->impl;
    return !impl->isIgnored(c0->state()->serial, c1->state()->serial);
}
} // namespace physics_detail

} // namespace sky
