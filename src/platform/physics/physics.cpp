// The physics world over Bullet. Each rigid body is one Bullet body whose shape is its
// collider (or a compound of the colliders on its object and children); colliders with
// no body above them are static Bullet bodies; triggers are their own contact-free
// objects that follow their body. Shapes and ownership are rebuilt lazily, before the
// next step or query, whenever a collider or body comes or goes.
#include "platform/physics/physics.h"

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
#include <deque>
#include <fstream>
#include <sstream>

#include "platform/core/json_read.h"
#include "platform/log/log.h"
#include "platform/physics/heightfield_ray.h"
#include "platform/physics/primitive_meshes.h"
#include "platform/terrain/terrain.h"

namespace sky {

namespace {

inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 v3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat q4(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

enum ObjKind : int { kBodyObject = 1, kColliderObject = 2 };
enum class ShapeKind { None, Box, Sphere, Capsule, Mesh, Terrain };

constexpr float kFarRay = 100000.f;

uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

btTransform poseOf(const Transform& t) {
    return btTransform(bt(t.rotation()), bt(t.position()));
}

Vec3 absv(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bullet damps by (1-d)^dt; game drag divides velocity by (1 + drag*dt) each step.
float dampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float f = 1.f / (1.f + drag * dt);
    return std::clamp(1.f - std::pow(f, 1.f / dt), 0.f, 1.f);
}

} // namespace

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

namespace {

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

} // namespace

struct Physics::Impl {
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->mayMeet(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    explicit Impl(Engine& e) : engine(e) {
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

    Engine& engine;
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

// ---- component registry ----------------------------------------------------------------

namespace {
Collider* colliderFromObject(const btCollisionObject* o, int index) {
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
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* c0 = static_cast<Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<Collider*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->state() || !c1->state()) return true;
    Physics::Impl* impl = c0->state()->impl;
    return !impl->isIgnored(c0->state()->serial, c1->state()->serial);
}

Rigidbody* findOwner(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& b : t->sceneObject().behaviours()) {
            auto* r = dynamic_cast<Rigidbody*>(b.get());
            if (r && r->state() && r->state()->registered) return r;
        }
    }
    return nullptr;
}
} // namespace

void Physics::Impl::addBody(Rigidbody& r) {
    auto* st = r.state();
    st->impl = this;
    st->serial = nextSerial++;
    st->registered = true;
    st->shapeDirty = true;
    st->mass = -1;
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(r.mass, 1e-4f), nullptr, &emptyShape,
                                                st->localInertia);
    ci.m_startWorldTransform = poseOf(r.transform());
    ci.m_friction = 0.6f;
    ci.m_restitution = 0.f;
    st->rb = std::make_unique<btRigidBody>(ci);
    st->rb->setUserIndex(kBodyObject);
    st->rb->setUserPointer(st);
    st->rb->setUserIndex2(r.sceneObject().layer());
    st->version = r.transform().version();
    st->wasActive = true;
    bodies.push_back(&r);
    structureDirty = true;
}

void Physics::Impl::removeBody(Rigidbody& r) {
    auto* st = r.state();
    if (!st || !st->registered) return;
    st->registered = false;
    if (st->inWorld) world.removeRigidBody(st->rb.get());
    st->inWorld = false;
    for (Collider* c : colliders)
        if (c->state()->body == &r) detach(*c);
    st->solids.clear();
    st->triggers.clear();
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &r), bodies.end());
    structureDirty = true;
}

void Physics::Impl::addCollider(Collider& c) {
    auto* st = c.state();
    st->impl = this;
    st->serial = nextSerial++;
    st->registered = true;
    st->needsPlacement = true;
    st->rebuildShape = true;
    st->body = nullptr;
    colliders.push_back(&c);
    if (dynamic_cast<TerrainCollider*>(&c)) terrainColliders.push_back(&c);
    structureDirty = true;
}

void Physics::Impl::detach(Collider& c) {
    auto* st = c.state();
    if (st->object) {
        world.removeCollisionObject(st->object.get());
        st->object.reset();
    }
    if (Rigidbody* b = st->body) {
        auto* bs = b->state();
        auto& s = bs->solids;
        s.erase(std::remove(s.begin(), s.end(), &c), s.end());
        auto& t = bs->triggers;
        t.erase(std::remove(t.begin(), t.end(), &c), t.end());
        bs->shapeDirty = true;
        structureDirty = true;
    }
    st->body = nullptr;
    st->needsPlacement = true;
}

void Physics::Impl::removeCollider(Collider& c) {
    auto* st = c.state();
    if (!st || !st->registered) return;
    exitPairsOf(c);
    detach(c);
    st->registered = false;
    // A collider comes back with a new serial, so its ignored pairs would only pile up
    // (a projectile ignores its owner every time it is fired).
    if (!ignored.empty()) {
        const uint64_t serial = st->serial;
        std::erase_if(ignored,
                      [serial](uint64_t k) { return (k >> 32) == serial || (k & 0xffffffffu) == serial; });
    }
    // The body's compound may still point at the shape until it is rebuilt.
    if (st->shape) retiredShapes.push_back(std::move(st->shape));
    if (st->triangles) retiredMeshes.push_back(std::move(st->triangles));
    st->rebuildShape = true;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
    terrainColliders.erase(std::remove(terrainColliders.begin(), terrainColliders.end(), &c),
                           terrainColliders.end());
    structureDirty = true;
}

// Queries read the layers and the trigger flag straight off the broadphase proxy: its
// group holds the layer bits, its mask 1 for triggers. Pairs are decided by mayMeet.
void Physics::Impl::enter(btCollisionObject* o) {
    int group = 0, mask = 0;
    if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<Rigidbody::State*>(o->getUserPointer());
        for (Collider* c : b->solids)
            group |= static_cast<int>(layerBit(c->state()->layer & 31));
    } else {
        auto* c = static_cast<Collider::State*>(o->getUserPointer());
        group = static_cast<int>(layerBit(c->layer & 31));
        mask = c->trigger ? 1 : 0;
    }
    if (auto* rb = btRigidBody::upcast(o))
        world.addRigidBody(rb, group, mask);
    else
        world.addCollisionObject(o, group, mask);
}

// Remove and re-add, so the broadphase forgets and re-tests the object's pairs.
void Physics::Impl::refresh(btCollisionObject* o) {
    if (!o || o->getBroadphaseHandle() == nullptr) return;
    if (auto* rb = btRigidBody::upcast(o))
        world.removeRigidBody(rb);
    else
        world.removeCollisionObject(o);
    enter(o);
}

void Physics::Impl::refreshCollider(Collider& c) {
    auto* st = c.state();
    if (!st || !st->registered) return;
    if (st->object)
        refresh(st->object.get());
    else if (st->body && st->body->state()->inWorld)
        refresh(st->body->state()->rb.get());
}

// ---- shapes -----------------------------------------------------------------------------

bool Physics::Impl::buildShape(Collider& c) {
    auto* st = c.state();
    if (st->shape) retiredShapes.push_back(std::move(st->shape));
    if (st->triangles) retiredMeshes.push_back(std::move(st->triangles));
    st->rebuildShape = false;
    st->terrainRay = HeightfieldRay{};
    st->center = c.center;
    st->scale = absv(c.transform().lossyScale());
    Vec3 s = st->scale;
    st->offset = c.center * c.transform().lossyScale();
    std::unique_ptr<btCollisionShape> shape;
    auto fail = [&](const std::string& why) {
        if (!st->badShapeLogged) engine.log().error("physics: " + c.sceneObject().path() + ": " + why);
        st->badShapeLogged = true;
        return false;
    };
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        st->kind = ShapeKind::Box;
        st->size = box->size;
        Vec3 h = glm::max(absv(box->size) * s * 0.5f, Vec3(1e-3f));
        shape = std::make_unique<btBoxShape>(bt(h));
    } else if (auto* sph = dynamic_cast<SphereCollider*>(&c)) {
        st->kind = ShapeKind::Sphere;
        st->radius = sph->radius;
        shape = std::make_unique<btSphereShape>(
            std::max(1e-3f, std::fabs(sph->radius) * std::max({s.x, s.y, s.z})));
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        st->kind = ShapeKind::Capsule;
        st->radius = cap->radius;
        st->height = cap->height;
        st->direction = cap->direction;
        int d = std::clamp(cap->direction, 0, 2);
        float along = s[d];
        float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
        float r = std::max(1e-3f, std::fabs(cap->radius) * across);
        float h = std::max(0.f, std::fabs(cap->height) * along - 2 * r);
        if (d == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (d == 1)
            shape = std::make_unique<btCapsuleShape>(r, h);
        else
            shape = std::make_unique<btCapsuleShapeZ>(r, h);
    } else if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        st->kind = ShapeKind::Mesh;
        st->mesh = mc->mesh;
        st->convex = mc->convex;
        std::vector<Vec3> verts;
        std::vector<int> tris;
        std::string err;
        if (!physics_meshes::load(mc->mesh, engine.options().assetsDir, verts, tris, err)) return fail(err);
        for (auto& v : verts)
            v *= c.transform().lossyScale();
        // A body cannot carry a concave mesh: it collides as the mesh's hull.
        bool asHull = mc->convex || st->body != nullptr;
        if (asHull) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (auto& v : verts)
                hull->addPoint(bt(v), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            shape = std::move(hull);
        } else {
            st->triangles = std::make_unique<btTriangleMesh>();
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                st->triangles->addTriangle(bt(verts[static_cast<size_t>(tris[i])]),
                                           bt(verts[static_cast<size_t>(tris[i + 1])]),
                                           bt(verts[static_cast<size_t>(tris[i + 2])]));
            shape = std::make_unique<btBvhTriangleMeshShape>(st->triangles.get(), true);
        }
    } else if (dynamic_cast<TerrainCollider*>(&c)) {
        st->kind = ShapeKind::Terrain;
        auto* terrain = c.getBehaviour<Terrain>();
        if (!terrain) return fail("a TerrainCollider needs a Terrain on the same object");
        st->terrainRevision = terrain->revision();
        int res = terrain->resolution;
        const auto& h = terrain->heights();
        if (res < 2 || h.size() != static_cast<size_t>(res) * static_cast<size_t>(res))
            return fail("the terrain has no heights");
        st->heights.resize(h.size());
        float lo = 1e30f, hi = -1e30f;
        for (size_t i = 0; i < h.size(); ++i) {
            st->heights[i] = h[i] * terrain->size.y;
            lo = std::min(lo, st->heights[i]);
            hi = std::max(hi, st->heights[i]);
        }
        if (hi - lo < 1e-3f) hi = lo + 1e-3f;
        auto hf = std::make_unique<btHeightfieldTerrainShape>(res, res, st->heights.data(), 1.f, lo, hi, 1,
                                                              PHY_FLOAT, false);
        float cell = 1.f / static_cast<float>(res - 1);
        hf->setLocalScaling(btVector3(terrain->size.x * cell, 1, terrain->size.z * cell));
        // Bullet centres the grid on its origin; ours starts at the object's position.
        st->offset = Vec3(terrain->size.x * 0.5f, (lo + hi) * 0.5f, terrain->size.z * 0.5f);
        st->terrainRay.build(st->heights.data(), res, res, lo, hi, v3(hf->getLocalScaling()));
        shape = std::move(hf);
    } else {
        return fail("a bare Collider has no shape");
    }
    shape->setUserPointer(&c);
    st->shape = std::move(shape);
    st->badShapeLogged = false;
    return true;
}

// Whether the fields a shape was built from have changed since.
static bool shapeEdited(Collider& c) {
    auto* st = c.state();
    if (st->center != c.center) return true;
    switch (st->kind) {
    case ShapeKind::Box:
        return static_cast<BoxCollider&>(c).size != st->size;
    case ShapeKind::Sphere:
        return static_cast<SphereCollider&>(c).radius != st->radius;
    case ShapeKind::Capsule: {
        auto& k = static_cast<CapsuleCollider&>(c);
        return k.radius != st->radius || k.height != st->height || k.direction != st->direction;
    }
    case ShapeKind::Mesh: {
        auto& m = static_cast<MeshCollider&>(c);
        return m.convex != st->convex || m.mesh != st->mesh;
    }
    default:
        return false;
    }
}

void Physics::Impl::applyBodyParams(Rigidbody& r) {
    auto* st = r.state();
    btRigidBody* rb = st->rb.get();
    float dt = engine.time().fixedDeltaTime;
    bool kindChanged = r.isKinematic() != st->kinematic;
    bool massChanged = r.mass != st->mass || kindChanged;
    if (massChanged) {
        bool wasKinematic = st->kinematic;
        st->mass = r.mass;
        st->kinematic = r.isKinematic();
        float m = std::max(r.mass, 1e-4f);
        if (st->kinematic) {
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setCollisionFlags((rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                  ~btCollisionObject::CF_STATIC_OBJECT);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->clearForces();
            rb->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            if (rb->getCollisionShape() == &emptyShape)
                inertia = btVector3(0.1f, 0.1f, 0.1f) * m;
            else
                rb->getCollisionShape()->calculateLocalInertia(m, inertia);
            rb->setCollisionFlags(rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                              btCollisionObject::CF_STATIC_OBJECT));
            rb->setMassProps(m, inertia);
            rb->updateInertiaTensor();
            if (wasKinematic) {
                rb->forceActivationState(ACTIVE_TAG);
                // What the kinematic motion left in the body is not the body's own speed.
                rb->setLinearVelocity(btVector3(0, 0, 0));
                rb->setAngularVelocity(btVector3(0, 0, 0));
            }
            rb->activate(true);
        }
        // Re-entering the world redoes pairs, islands and gravity for the new kind of body;
        // a mere change of mass keeps its contacts.
        if (st->inWorld && kindChanged) refresh(rb);
    }
    if (r.drag != st->drag || r.angularDrag != st->angularDrag) {
        st->drag = r.drag;
        st->angularDrag = r.angularDrag;
        rb->setDamping(dampingFor(r.drag, dt), dampingFor(r.angularDrag, dt));
    }
    if (r.useGravity != st->useGravity || massChanged) {
        st->useGravity = r.useGravity;
        if (r.useGravity) {
            rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(world.getGravity());
        } else {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(btVector3(0, 0, 0));
        }
    }
    if (r.freezeRotationX != st->fx || r.freezeRotationY != st->fy || r.freezeRotationZ != st->fz ||
        massChanged) {
        st->fx = r.freezeRotationX;
        st->fy = r.freezeRotationY;
        st->fz = r.freezeRotationZ;
        rb->setAngularFactor(btVector3(st->fx ? 0.f : 1.f, st->fy ? 0.f : 1.f, st->fz ? 0.f : 1.f));
    }
}

void Physics::Impl::rebuildBody(Rigidbody& r) {
    auto* st = r.state();
    st->shapeDirty = false;
    st->solids.clear();
    st->triggers.clear();
    for (Collider* c : colliders) {
        auto* cs = c->state();
        if (cs->body != &r) continue;
        if (cs->rebuildShape || !cs->shape) {
            if (!buildShape(*c)) continue;
        }
        if (!cs->shape) continue;
        (cs->trigger ? st->triggers : st->solids).push_back(c);
    }
    btRigidBody* rb = st->rb.get();
    if (st->inWorld) world.removeRigidBody(rb);
    st->inWorld = false;
    btTransform bodyPose = poseOf(r.transform());
    rb->setWorldTransform(bodyPose);
    rb->setInterpolationWorldTransform(bodyPose);
    st->version = r.transform().version();
    btTransform inv = bodyPose.inverse();
    auto relPose = [&](Collider& c) {
        Transform& t = c.transform();
        btTransform w(bt(t.rotation()), bt(t.position() + t.rotation() * c.state()->offset));
        return inv * w;
    };
    st->usesCompound = false;
    btCollisionShape* shape = &emptyShape;
    if (st->solids.size() == 1 && &st->solids[0]->sceneObject() == &r.sceneObject() &&
        st->solids[0]->state()->offset == Vec3(0)) {
        shape = st->solids[0]->state()->shape.get();
    } else if (!st->solids.empty()) {
        st->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(st->solids.size()));
        for (Collider* c : st->solids)
            st->compound->addChildShape(relPose(*c), c->state()->shape.get());
        shape = st->compound.get();
        st->usesCompound = true;
    }
    rb->setCollisionShape(shape);
    st->mass = -1; // recompute inertia for the new shape
    applyBodyParams(r);
    enter(rb);
    st->inWorld = true;
}

void Physics::Impl::placeCollider(Collider& c) {
    auto* st = c.state();
    st->needsPlacement = false;
    if (st->rebuildShape || !st->shape) {
        if (!buildShape(c)) return;
    }
    if (st->body && !st->trigger) return; // lives in the body's shape
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(st->shape.get());
    obj->setUserIndex(kColliderObject);
    obj->setUserPointer(st);
    Transform& t = c.transform();
    btTransform pose(bt(t.rotation()), bt(t.position() + t.rotation() * st->offset));
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (st->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (st->body) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(0.6f);
    // Static solids rest like Bullet's own static bodies, so sleeping bodies on them cost
    // nothing; triggers stay awake so that one moved onto a resting body still meets it.
    obj->forceActivationState(st->body || st->trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    st->layer = c.sceneObject().layer();
    st->version = t.version();
    enter(obj.get());
    st->object = std::move(obj);
}

void Physics::Impl::syncStructure() {
    if (!structureDirty) return;
    structureDirty = false;
    // Creation order decides everything below, which keeps runs repeatable.
    for (Collider* c : colliders) {
        auto* st = c->state();
        Rigidbody* owner = findOwner(*c);
        if (owner != st->body || st->trigger != c->isTrigger || st->rebuildShape) {
            Rigidbody* old = st->body;
            detach(*c);
            if (old) old->state()->shapeDirty = true;
            st->body = owner;
            st->trigger = c->isTrigger;
            st->layer = c->sceneObject().layer();
            if (owner) owner->state()->shapeDirty = true;
            st->needsPlacement = true;
        }
    }
    for (Rigidbody* r : bodies)
        if (r->state()->shapeDirty) rebuildBody(*r);
    for (Collider* c : colliders)
        if (c->state()->needsPlacement) placeCollider(*c);
    retiredShapes.clear();
    retiredMeshes.clear();
    structureDirty = false;
}

void Physics::Impl::syncPoses() {
    for (Rigidbody* r : bodies) {
        auto* st = r->state();
        applyBodyParams(*r);
        st->preStepVelocity = st->rb->getLinearVelocity();
        uint64_t v = r->transform().version();
        if (v != st->version) {
            // Moved by the game: kinematic bodies follow, dynamic ones are teleported.
            st->version = v;
            btTransform pose = poseOf(r->transform());
            btRigidBody* rb = st->rb.get();
            rb->setWorldTransform(pose);
            if (!st->kinematic) {
                rb->setInterpolationWorldTransform(pose);
                rb->activate(true);
            }
            if (st->inWorld) world.updateSingleAabb(rb);
        }
        // Triggers ride with their body but follow their own transforms, so a zone the game
        // moves under its body (a lowered winch) goes with it.
        for (Collider* c : st->triggers) {
            btCollisionObject* o = c->state()->object.get();
            if (!o) continue;
            Transform& t = c->transform();
            o->setWorldTransform(
                btTransform(bt(t.rotation()), bt(t.position() + t.rotation() * c->state()->offset)));
        }
    }
    for (Collider* c : colliders) {
        auto* st = c->state();
        if (shapeEdited(*c) || st->trigger != c->isTrigger) {
            st->rebuildShape = true;
            structureDirty = true;
            continue;
        }
        int layer = c->sceneObject().layer();
        if (layer != st->layer) {
            st->layer = layer;
            if (st->body && !st->trigger) {
                // A body meets the world on its own object's layer; rays see each child's.
                auto* bs = st->body->state();
                bs->rb->setUserIndex2(st->body->sceneObject().layer());
                if (bs->inWorld) refresh(bs->rb.get());
            } else {
                refreshCollider(*c);
            }
        }
        if (st->body || !st->object) continue;
        uint64_t v = c->transform().version();
        if (v == st->version) continue;
        st->version = v;
        Transform& t = c->transform();
        if (absv(t.lossyScale()) != st->scale) {
            st->rebuildShape = true;
            structureDirty = true;
            continue;
        }
        btTransform pose(bt(t.rotation()), bt(t.position() + t.rotation() * st->offset));
        st->object->setWorldTransform(pose);
        st->object->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(st->object.get());
    }
    for (Collider* c : terrainColliders) {
        auto* terrain = c->getBehaviour<Terrain>();
        if (terrain && terrain->revision() != c->state()->terrainRevision) {
            c->state()->rebuildShape = true;
            structureDirty = true;
        }
    }
    for (Rigidbody* r : bodies) {
        auto* bs = r->state();
        int layer = r->sceneObject().layer();
        if (bs->rb->getUserIndex2() != layer) {
            bs->rb->setUserIndex2(layer);
            if (bs->inWorld) refresh(bs->rb.get());
        }
    }
}

void Physics::Impl::writeBack() {
    for (Rigidbody* r : bodies) {
        auto* st = r->state();
        if (st->kinematic || !st->inWorld) continue;
        bool active = st->rb->isActive();
        if (!active && !st->wasActive) continue;
        st->wasActive = active;
        const btTransform& w = st->rb->getWorldTransform();
        r->transform().setPositionAndRotation(v3(w.getOrigin()), q4(w.getRotation()));
        st->version = r->transform().version();
    }
}

void Physics::Impl::collectPairs() {
    nextPairs.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        Collider* a = colliderFromObject(m->getBody0(), pt.m_index0);
        Collider* b = colliderFromObject(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        auto* as = a->state();
        auto* bs = b->state();
        bool trigger = as->trigger || bs->trigger;
        if (!trigger) {
            bool dynA = as->body && !as->body->state()->kinematic;
            bool dynB = bs->body && !bs->body->state()->kinematic;
            if (!dynA && !dynB) continue;
        }
        if (isIgnored(as->serial, bs->serial)) continue;
        Pair p{pairKey(as->serial, bs->serial), trigger, a, b, {}, Vec3(0)};
        if (as->serial > bs->serial) std::swap(p.a, p.b);
        if (!trigger) {
            // Normal points from the second collider to the first, as seen by the first.
            bool swapped = p.a != a;
            p.contact.point = v3(pt.getPositionWorldOnB());
            p.contact.normal = v3(pt.m_normalWorldOnB) * (swapped ? -1.f : 1.f);
            auto vel = [](Collider* c) {
                Rigidbody* r = c->state()->body;
                return r ? v3(r->state()->preStepVelocity) : Vec3(0);
            };
            p.relVel = vel(p.a) - vel(p.b);
        }
        nextPairs.push_back(p);
    }
    std::sort(nextPairs.begin(), nextPairs.end());
    nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end(),
                                [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    nextPairs.end());
    // Compare with the last step's pairs: new ones enter, kept ones stay, lost ones exit.
    events.clear();
    size_t i = 0, j = 0;
    while (i < nextPairs.size() || j < pairs.size()) {
        if (j == pairs.size() || (i < nextPairs.size() && nextPairs[i].key < pairs[j].key)) {
            const Pair& p = nextPairs[i++];
            events.push_back({p.trigger ? EventKind::Enter : EventKind::Collide, Ref<Collider>(p.a),
                              Ref<Collider>(p.b), p.contact, p.relVel});
        } else if (i == nextPairs.size() || pairs[j].key < nextPairs[i].key) {
            const Pair& p = pairs[j++];
            if (p.trigger)
                events.push_back({EventKind::Exit, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, Vec3(0)});
        } else {
            const Pair& p = nextPairs[i++];
            ++j;
            if (p.trigger)
                events.push_back({EventKind::Stay, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, Vec3(0)});
        }
    }
    pairs.swap(nextPairs);
}

namespace {
bool gone(const Ref<Collider>& c) {
    return !c || c->sceneObject().destroyed();
}
} // namespace

void Physics::Impl::deliverTo(EventKind kind, Collider& self, Collider& other, const ContactPoint& cp,
                              Vec3 relVel, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef) {
    SceneObject* targets[2] = {&self.sceneObject(), nullptr};
    if (Rigidbody* body = self.state() ? self.state()->body : nullptr)
        if (&body->sceneObject() != targets[0]) targets[1] = &body->sceneObject();
    if (kind == EventKind::Collide) {
        collision.collider = &other;
        collision.sceneObject = &other.sceneObject();
        collision.rigidbody = other.state() ? other.state()->body : nullptr;
        collision.relativeVelocity = relVel;
        collision.contacts.clear();
        collision.contacts.push_back(cp);
    }
    for (SceneObject* o : targets) {
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        Ref<SceneObject> target(o);
        // Index loop: a handler may add behaviours.
        for (size_t i = 0; i < o->behaviours().size(); ++i) {
            Behaviour* b = o->behaviours()[i].get();
            if (!b->lifeToken()->alive) continue;
            switch (kind) {
            case EventKind::Enter:
                b->onTriggerEnter(other);
                break;
            case EventKind::Stay:
                b->onTriggerStay(other);
                break;
            case EventKind::Exit:
                b->onTriggerExit(other);
                break;
            case EventKind::Collide:
                b->onCollisionEnter(collision);
                break;
            }
            if (!target || !otherRef || !selfRef) return;
            if (kind != EventKind::Exit && (gone(selfRef) || gone(otherRef))) return;
        }
    }
}

void Physics::Impl::deliver() {
    for (size_t i = 0; i < events.size(); ++i) {
        // Copy: a handler may run a query that never touches this list, but stay safe.
        Event e = events[i];
        if (gone(e.a) || gone(e.b)) continue;
        if (!e.a->state()->registered || !e.b->state()->registered) continue;
        ContactPoint flipped{e.contact.point, -e.contact.normal};
        deliverTo(e.kind, *e.a, *e.b, e.contact, e.relVel, e.a, e.b);
        if (gone(e.a) || gone(e.b)) continue;
        if (!e.a->state()->registered || !e.b->state()->registered) continue;
        deliverTo(e.kind, *e.b, *e.a, flipped, -e.relVel, e.b, e.a);
    }
    events.clear();
}

void Physics::Impl::exitPairsOf(Collider& c) {
    // Collect first: the exit handlers may switch off more colliders (and so come back
    // here): a stack of reused lists, so a projectile going away does not allocate.
    static std::deque<std::vector<Pair>> scratch;
    static size_t depth = 0;
    if (depth == scratch.size()) scratch.emplace_back();
    std::vector<Pair>& lost = scratch[depth++];
    lost.clear();
    struct Release {
        size_t& d;
        ~Release() { --d; }
    } release{depth};
    for (const Pair& p : pairs)
        if (p.trigger && (p.a == &c || p.b == &c)) lost.push_back(p);
    std::erase_if(pairs, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    if (engine.sceneUnloading()) return;
    Ref<Collider> self(&c);
    for (const Pair& p : lost) {
        Collider* other = p.a == &c ? p.b : p.a;
        Ref<Collider> otherRef(other);
        if (gone(otherRef)) continue;
        deliverTo(EventKind::Exit, *other, c, {}, Vec3(0), otherRef, self);
        if (!self || gone(otherRef)) continue;
        if (c.sceneObject().activeInHierarchy() && !c.sceneObject().destroyed())
            deliverTo(EventKind::Exit, c, *other, {}, Vec3(0), self, otherRef);
    }
}

// ---- Physics ------------------------------------------------------------------------------

Physics::Physics(Engine& e) : impl_(std::make_unique<Impl>(e)) {
    gCompoundChildShapePairCallback = &childPairAllowed;
}
Physics::~Physics() = default;

namespace {
// Static solid terrains take their rays from HeightfieldRay instead of Bullet's walk.
bool ownRay(const Collider::State& st) {
    return st.object && !st.trigger && !st.terrainRay.empty();
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    bool all;
    bool skipOwnRays = false; // terrains that ownRay() takes are left to rayTerrains()
    btVector3 from, to;
    // Closest hit
    Collider* collider = nullptr;
    btVector3 normal;
    bool normalIsWorld = true;
    std::vector<RaycastHit>* hits = nullptr;
    float length = 0;

    RayCallback(uint32_t m, bool t, const btVector3& f, const btVector3& tt)
        : mask(m), triggers(t), all(false), from(f), to(tt) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (skipOwnRays) {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kColliderObject &&
                ownRay(*static_cast<const Collider::State*>(o->getUserPointer())))
                return false;
        }
        return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               (triggers || proxy->m_collisionFilterMask == 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderFromObject(r.m_collisionObject, index);
        if (!c) return m_closestHitFraction;
        // A compound's proxy carries all its children's layers; the child hit must match.
        if (r.m_collisionObject->getUserIndex() == kBodyObject &&
            static_cast<const Rigidbody::State*>(r.m_collisionObject->getUserPointer())->usesCompound &&
            !((mask >> static_cast<uint32_t>(c->state()->layer & 31)) & 1u))
            return m_closestHitFraction;
        if (all) {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RaycastHit h;
            h.point = v3(from.lerp(to, r.m_hitFraction));
            h.normal = v3(n);
            h.distance = r.m_hitFraction * length;
            h.collider = c;
            hits->push_back(h);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        // Only the closest hit's point and normal are worked out, once the ray is done.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = r.m_hitNormalLocal;
        normalIsWorld = normalInWorldSpace;
        return r.m_hitFraction;
    }
    btVector3 worldNormal() const {
        return normalIsWorld ? normal : m_collisionObject->getWorldTransform().getBasis() * normal;
    }
};

// The terrains left out of Bullet's ray test, each in its own frame as Bullet would see it;
// a terrain hit replaces the closest so far only when nearer, as in Bullet's own test.
void rayTerrains(const std::vector<Collider*>& terrains, const btVector3& from, const btVector3& to,
                 RayCallback& cb) {
    for (Collider* c : terrains) {
        Collider::State& st = *c->state();
        if (!ownRay(st) || !((cb.mask >> static_cast<uint32_t>(st.layer & 31)) & 1u)) continue;
        const btTransform& pose = st.object->getWorldTransform();
        const btTransform toLocal = pose.inverse();
        float fraction = 0;
        Vec3 normal;
        if (!st.terrainRay.cast(v3(toLocal * from), v3(toLocal * to), cb.m_closestHitFraction, fraction,
                                normal))
            continue;
        cb.m_closestHitFraction = fraction;
        cb.m_collisionObject = st.object.get();
        cb.collider = c;
        cb.normal = pose.getBasis() * bt(normal);
        cb.normalIsWorld = true;
    }
}

// Bullet's own walk of the broadphase for one ray, but stopping at `reach` along it: the
// ray's nearest terrain hit is known first, and nothing behind it can be nearer. Each
// object met is tested against the whole ray, as Bullet's world ray test does.
struct BroadphaseRay : btBroadphaseRayCallback {
    btTransform from, to;
    RayCallback& result;
    BroadphaseRay(const btVector3& f, const btVector3& t, float reach, RayCallback& r) : result(r) {
        from.setIdentity();
        from.setOrigin(f);
        to.setIdentity();
        to.setOrigin(t);
        btVector3 dir = t - f;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = std::min(dir.dot(t - f), btScalar(reach));
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (result.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(),
                                            result);
        return true;
    }
};

void fillHit(RaycastHit& h) {
    Collider* c = h.collider;
    h.sceneObject = &c->sceneObject();
    h.rigidbody = c->state()->body;
    h.root = &c->transform().root();
}
} // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    impl_->syncStructure();
    float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    float dist = std::min(maxDistance, kFarRay);
    btVector3 from = bt(origin), to = bt(origin + direction * (dist / len));
    RayCallback cb(layerMask, triggers == QueryTriggers::Collide, from, to);
    cb.skipOwnRays = true;
    rayTerrains(impl_->terrainColliders, from, to, cb);
    // A hair past the ground's hit, for the rounding of the boxes' entry distances.
    const float reach = cb.collider ? cb.m_closestHitFraction * dist + 0.01f : BT_LARGE_FLOAT;
    BroadphaseRay walk(from, to, reach, cb);
    impl_->world.getBroadphase()->rayTest(from, to, walk);
    if (!cb.collider) return false;
    hit.point = v3(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = glm::normalize(v3(cb.worldNormal()));
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = cb.collider;
    fillHit(hit);
    return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    RaycastHit h;
    return raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    impl_->syncStructure();
    float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0)) return hits;
    float dist = std::min(maxDistance, kFarRay);
    btVector3 from = bt(origin), to = bt(origin + direction * (dist / len));
    RayCallback cb(layerMask, triggers == QueryTriggers::Collide, from, to);
    cb.all = true;
    cb.hits = &hits;
    cb.length = dist;
    impl_->world.rayTest(from, to, cb);
    for (auto& h : hits) {
        h.normal = math::normalizeSafe(h.normal);
        fillHit(h);
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

namespace {
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    uint32_t mask;
    bool triggers;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == probe) return false;
        return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               (triggers || proxy->m_collisionFilterMask == 0);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = colliderFromObject(o, probeFirst ? i1 : i0);
        if (!c) return 0;
        if (!((mask >> static_cast<uint32_t>(c->state()->layer & 31)) & 1u)) return 0;
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};
} // namespace

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

void Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                            QueryTriggers triggers) {
    out.clear();
    impl_->syncStructure();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    OverlapCallback cb;
    cb.mask = layerMask;
    cb.triggers = triggers == QueryTriggers::Collide;
    cb.probe = &probe;
    cb.out = &out;
    impl_->world.contactTest(&probe, cb);
    // Bullet's order follows its pair cache; creation order is what callers can rely on.
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->state()->serial < b->state()->serial; });
}

Vec3 Physics::gravity() const {
    return v3(impl_->world.getGravity());
}
void Physics::setGravity(Vec3 g) {
    impl_->world.setGravity(bt(g));
    for (Rigidbody* r : impl_->bodies)
        r->state()->rb->activate(true);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->matrix[x] &= ~layerBit(y);
        else
            impl_->matrix[x] |= layerBit(y);
    };
    set(a, b);
    set(b, a);
    // Pairs already found were admitted under the old matrix; pairs now allowed are only
    // found again for objects that re-enter the broadphase.
    auto& objects = impl_->world.getCollisionObjectArray();
    if (ignore) {
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->getBroadphaseHandle())
                impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                    objects[i]->getBroadphaseHandle(), &impl_->dispatcher);
    } else {
        std::vector<btCollisionObject*> all(objects.size());
        for (int i = 0; i < objects.size(); ++i)
            all[static_cast<size_t>(i)] = objects[i];
        for (btCollisionObject* o : all)
            impl_->refresh(o);
    }
    for (Rigidbody* r : impl_->bodies)
        r->state()->rb->activate(true);
}

bool Physics::layersCollide(int a, int b) const {
    return impl_->layersMeet(a, b);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (!a.state() || !b.state() || &a == &b) return;
    uint64_t k = pairKey(a.state()->serial, b.state()->serial);
    auto& v = impl_->ignored;
    auto it = std::lower_bound(v.begin(), v.end(), k);
    bool present = it != v.end() && *it == k;
    if (ignore && !present)
        v.insert(it, k);
    else if (!ignore && present)
        v.erase(it);
    else
        return;
    impl_->syncStructure();
    impl_->refreshCollider(a);
    impl_->refreshCollider(b);
}

void Physics::physicsStep(float dt) {
    Impl& m = *impl_;
    m.syncPoses();
    m.syncStructure();
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    m.collectPairs();
    m.deliver();
}

void Physics::onObjectDestroyed(SceneObject& o) {
    // On-disable has normally taken everything out already; this catches what it could not.
    for (auto& b : o.behaviours()) {
        if (auto* c = dynamic_cast<Collider*>(b.get()))
            impl_->removeCollider(*c);
        else if (auto* r = dynamic_cast<Rigidbody*>(b.get()))
            impl_->removeBody(*r);
    }
}

void Physics::onSceneUnloaded() {
    // What survives the load (objects kept across loads) meets the next scene's matrix.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            if (!impl_->layersMeet(a, b)) ignoreLayerCollision(a, b, false);
    setGravity(Vec3(0, -9.81f, 0));
    impl_->pairs.clear();
}

void Physics::onSceneSettings(const Json& settings) {
    if (!settings.is_object() || !settings.contains("physics")) return;
    const Json& p = settings["physics"];
    Log& log = impl_->engine.log();
    if (!p.is_object()) {
        log.error("physics settings: expected an object");
        return;
    }
    for (auto& [key, value] : p.items()) {
        if (key == "gravity") {
            Vec3 g(0);
            if (value.is_array() && value.size() == 3 && jsonFloat(value[0], g.x) &&
                jsonFloat(value[1], g.y) && jsonFloat(value[2], g.z))
                setGravity(g);
            else
                log.error(
                    "physics settings: \"gravity\" expects [x, y, z] of finite numbers; kept as it was");
        } else if (key == "ignoreLayers") {
            if (!value.is_array()) {
                log.error("physics settings: \"ignoreLayers\" expects a list of [a, b] pairs");
                continue;
            }
            for (auto& pair : value) {
                if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                    pair[1].is_number_integer() && pair[0].get<int>() >= 0 && pair[0].get<int>() < 32 &&
                    pair[1].get<int>() >= 0 && pair[1].get<int>() < 32)
                    ignoreLayerCollision(pair[0].get<int>(), pair[1].get<int>());
                else
                    log.error("physics settings: \"ignoreLayers\" holds a bad pair " + pair.dump());
            }
        } else {
            log.error("physics settings: unknown key \"" + key + "\"");
        }
    }
}

// ---- Rigidbody ------------------------------------------------------------------------------

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    if (state_ && state_->registered) state_->impl->removeBody(*this);
}

void Rigidbody::onEnable() {
    if (!state_) state_ = std::make_unique<State>();
    if (!state_->registered) engine().physics().impl().addBody(*this);
}
void Rigidbody::onDisable() {
    if (state_ && state_->registered) state_->impl->removeBody(*this);
}

void Rigidbody::setKinematic(bool k) {
    kinematic_ = k;
    // Takes effect at once so velocities read right after the switch are the body's own.
    if (state_ && state_->registered) state_->impl->applyBodyParams(*this);
}

Vec3 Rigidbody::velocity() const {
    return state_ && state_->rb ? v3(state_->rb->getLinearVelocity()) : Vec3(0);
}
void Rigidbody::setVelocity(Vec3 v) {
    if (!state_ || !state_->rb || kinematic_) return;
    state_->rb->setLinearVelocity(bt(v));
    state_->rb->activate(true);
}
Vec3 Rigidbody::angularVelocity() const {
    return state_ && state_->rb ? v3(state_->rb->getAngularVelocity()) : Vec3(0);
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!state_ || !state_->rb || kinematic_) return;
    state_->rb->setAngularVelocity(bt(w) * state_->rb->getAngularFactor());
    state_->rb->activate(true);
}
Vec3 Rigidbody::position() const {
    return state_ && state_->rb ? v3(state_->rb->getWorldTransform().getOrigin()) : transform().position();
}
Quat Rigidbody::rotation() const {
    return state_ && state_->rb ? q4(state_->rb->getWorldTransform().getRotation()) : transform().rotation();
}
void Rigidbody::movePosition(Vec3 p) {
    transform().setPosition(p);
    if (state_ && state_->rb && !kinematic_) {
        btTransform t = state_->rb->getWorldTransform();
        t.setOrigin(bt(p));
        state_->rb->setWorldTransform(t);
        state_->rb->setInterpolationWorldTransform(t);
        state_->version = transform().version();
        state_->rb->activate(true);
    }
}
void Rigidbody::moveRotation(Quat q) {
    transform().setRotation(q);
    if (state_ && state_->rb && !kinematic_) {
        btTransform t = state_->rb->getWorldTransform();
        t.setRotation(bt(q));
        state_->rb->setWorldTransform(t);
        state_->rb->setInterpolationWorldTransform(t);
        state_->version = transform().version();
        state_->rb->activate(true);
    }
}

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    btRigidBody* rb = state_->rb.get();
    float m = std::max(mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force:
        rb->applyCentralForce(bt(f));
        break;
    case ForceMode::Acceleration:
        rb->applyCentralForce(bt(f * m));
        break;
    case ForceMode::Impulse:
        rb->setLinearVelocity(rb->getLinearVelocity() + bt(f / m) * rb->getLinearFactor());
        break;
    case ForceMode::VelocityChange:
        rb->setLinearVelocity(rb->getLinearVelocity() + bt(f) * rb->getLinearFactor());
        break;
    }
    rb->activate(true);
}
void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
    addForce(rotation() * f, mode);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    btRigidBody* rb = state_->rb.get();
    switch (mode) {
    case ForceMode::Force:
        rb->applyTorque(bt(t));
        break;
    case ForceMode::Acceleration: {
        btVector3 local = rb->getWorldTransform().getBasis().transpose() * bt(t);
        btVector3 inertia = rb->getLocalInertia();
        rb->applyTorque(rb->getWorldTransform().getBasis() * (local * inertia));
        break;
    }
    case ForceMode::Impulse:
        rb->applyTorqueImpulse(bt(t));
        break;
    case ForceMode::VelocityChange:
        rb->setAngularVelocity(rb->getAngularVelocity() + bt(t) * rb->getAngularFactor());
        break;
    }
    rb->activate(true);
}
void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) {
    addTorque(rotation() * t, mode);
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    btRigidBody* rb = state_->rb.get();
    btVector3 rel = bt(worldPoint) - rb->getCenterOfMassPosition();
    float m = std::max(mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force:
        rb->applyForce(bt(f), rel);
        break;
    case ForceMode::Acceleration:
        rb->applyForce(bt(f * m), rel);
        break;
    case ForceMode::Impulse:
        rb->applyImpulse(bt(f), rel);
        break;
    case ForceMode::VelocityChange:
        rb->applyImpulse(bt(f * m), rel);
        break;
    }
    rb->activate(true);
}

void Rigidbody::addExplosionForce(float strength, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!state_ || !state_->rb || kinematic_) return;
    Vec3 p = this->position();
    float d = glm::length(p - position);
    if (radius > 0 && d > radius) return;
    float falloff = radius > 0 ? 1.f - d / radius : 1.f;
    // The centre sinks by the modifier, which tilts the push upwards.
    Vec3 c = position - Vec3(0, upwardsModifier, 0);
    Vec3 dir = p - c;
    float l = glm::length(dir);
    dir = l > 1e-6f ? dir / l : Vec3(0, 1, 0);
    addForce(dir * (strength * falloff), mode);
}

void Rigidbody::wakeUp() {
    if (state_ && state_->rb) state_->rb->activate(true);
}
bool Rigidbody::isSleeping() const {
    return state_ && state_->rb && !state_->rb->isActive();
}

// ---- Collider ----------------------------------------------------------------------------------

Collider::Collider() = default;
Collider::~Collider() {
    if (state_ && state_->registered) state_->impl->removeCollider(*this);
}

void Collider::onEnable() {
    if (!state_) state_ = std::make_unique<State>();
    if (!state_->registered) engine().physics().impl().addCollider(*this);
}
void Collider::onDisable() {
    if (state_ && state_->registered) state_->impl->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (state_ && state_->registered) {
        state_->impl->syncStructure();
        return state_->body;
    }
    return getBehaviourInParent<Rigidbody>();
}

Vec3 Collider::closestPoint(Vec3 p) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Vec3 centreW = t.position() + t.rotation() * (center * s);
    Quat inv = glm::inverse(t.rotation());
    Vec3 local = inv * (p - centreW);
    auto toWorld = [&](Vec3 l) { return centreW + t.rotation() * l; };
    if (auto* box = dynamic_cast<const BoxCollider*>(this)) {
        Vec3 h = absv(box->size * s) * 0.5f;
        return toWorld(glm::clamp(local, -h, h));
    }
    if (auto* sph = dynamic_cast<const SphereCollider*>(this)) {
        Vec3 a = absv(s);
        float r = std::fabs(sph->radius) * std::max({a.x, a.y, a.z});
        float l = glm::length(local);
        return l <= r ? p : toWorld(local * (r / l));
    }
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(this)) {
        int d = std::clamp(cap->direction, 0, 2);
        Vec3 a = absv(s);
        float r = std::fabs(cap->radius) * std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
        float half = std::max(0.f, std::fabs(cap->height) * a[d] * 0.5f - r);
        Vec3 axis(0);
        axis[d] = 1;
        Vec3 onAxis = axis * std::clamp(local[d], -half, half);
        Vec3 off = local - onAxis;
        float l = glm::length(off);
        return l <= r ? p : toWorld(onAxis + off * (r / l));
    }
    if (state_ && state_->registered) {
        state_->impl->syncStructure();
        auto* convex = dynamic_cast<btConvexShape*>(state_->shape.get());
        if (convex) {
            btSphereShape point(0);
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(&point, convex, &simplex, &epa);
            btGjkPairDetector::ClosestPointInput in;
            in.m_transformA = btTransform(btQuaternion::getIdentity(), bt(p));
            in.m_transformB = btTransform(bt(t.rotation()), bt(t.position() + t.rotation() * state_->offset));
            btPointCollector out;
            gjk.getClosestPoints(in, out, nullptr);
            if (out.m_hasResult && out.m_distance > 0) return v3(out.m_pointInWorld);
        }
    }
    return p;
}

// ---- registration -----------------------------------------------------------------------------

SKY_CLASS(Rigidbody, r) {
    r.field("mass", &Rigidbody::mass);
    r.field("drag", &Rigidbody::drag);
    r.field("angularDrag", &Rigidbody::angularDrag);
    r.field("useGravity", &Rigidbody::useGravity);
    r.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
    r.field("freezeRotationX", &Rigidbody::freezeRotationX);
    r.field("freezeRotationY", &Rigidbody::freezeRotationY);
    r.field("freezeRotationZ", &Rigidbody::freezeRotationZ);
}
SKY_CLASS(Collider, r) {
    r.field("isTrigger", &Collider::isTrigger);
    r.field("center", &Collider::center);
}
SKY_CLASS(BoxCollider, r) {
    r.base<Collider>();
    r.field("size", &BoxCollider::size);
}
SKY_CLASS(SphereCollider, r) {
    r.base<Collider>();
    r.field("radius", &SphereCollider::radius);
}
SKY_CLASS(CapsuleCollider, r) {
    r.base<Collider>();
    r.field("radius", &CapsuleCollider::radius);
    r.field("height", &CapsuleCollider::height);
    r.field("direction", &CapsuleCollider::direction);
}
SKY_CLASS(MeshCollider, r) {
    r.base<Collider>();
    r.field("mesh", &MeshCollider::mesh);
    r.field("convex", &MeshCollider::convex);
}
SKY_CLASS(TerrainCollider, r) {
    r.base<Collider>();
}

} // namespace sky
