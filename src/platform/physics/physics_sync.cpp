// SPDX-License-Identifier: MIT
// Keeping the Bullet world in step with the scene. Each rigid body is one Bullet body whose shape is its
// collider (or a compound of the colliders on its object and children); colliders with
// no body above them are static Bullet bodies; triggers are their own contact-free
// objects that follow their body. Shapes and ownership are rebuilt lazily, before the
// next step or query, whenever a collider or body comes or goes.
#include "platform/physics/physics_impl.h"

#include <fstream>
#include <sstream>

#include "platform/core/engine_options.h"
#include "platform/log/log.h"
#include "platform/physics/primitive_meshes.h"
#include "platform/scene/world.h"
#include "platform/terrain/terrain.h"

namespace sky {

// ---- component registry ----------------------------------------------------------------

namespace {
// Links each collider to the nearest registered body above it, turns both into Bullet objects and
// carries poses both ways. The add and remove methods mostly mark work as due; syncStructure then
// settles owners, rebuilds bodies and places the remaining colliders, in that order, because a
// body's shape depends on which colliders it owns. syncPoses pushes the game's edits into Bullet,
// and writeBack copies simulated poses out to the transforms. Both record the transform's version,
// so that a pose written by physics is not mistaken for a move by the game.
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

// Creates the Bullet body around the empty placeholder shape but leaves it out of the world. The
// next syncStructure finds shapeDirty set, and rebuildBody then supplies the real shape and enters
// the body. Enabling a body again also comes through here and replaces its earlier Bullet body.
void Physics::Impl::addBody(Rigidbody& r) {
    auto* st = r.state();
    st->impl = this;
    st->serial = nextSerial++;
    st->registered = true;
    st->shapeDirty = true;
    // A marker that differs from any ordinary mass, so the next applyBodyParams sees a change and
    // sets mass, gravity and rotation locks on the new Bullet body.
    st->mass = -1;
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(r.mass, 1e-4f), nullptr, &emptyShape,
                                                st->localInertia);
    ci.m_startWorldTransform = poseOf(r.transform());
    ci.m_friction = 0.6f;
    ci.m_restitution = 0.f;
    st->rb = std::make_unique<btRigidBody>(ci);
    // The index tells enter which State type the user pointer must be cast to, so the two have to
    // be set as a pair.
    st->rb->setUserIndex(kBodyObject);
    st->rb->setUserPointer(st);
    st->rb->setUserIndex2(r.sceneObject().layer());
    st->version = r.transform().version();
    st->wasActive = true;
    bodies.push_back(&r);
    structureDirty = true;
}

// Takes the body out of the world but keeps its Bullet object in the state, so velocity and pose
// can still be read while it is disabled. A second call does nothing.
void Physics::Impl::removeBody(Rigidbody& r) {
    auto* st = r.state();
    if (!st || !st->registered) return;
    st->registered = false;
    if (st->inWorld) world.removeRigidBody(st->rb.get());
    st->inWorld = false;
    // Released colliders lose their owner and are flagged for placement, so the next syncStructure
    // gives them to a registered body further up or places them on their own.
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
    // The separate list lets syncPoses compare terrain revisions without casting every collider.
    if (dynamic_cast<TerrainCollider*>(&c)) terrainColliders.push_back(&c);
    structureDirty = true;
}

// Undoes either way a collider can be present: as an object of its own, or as a member of its
// body's lists. The built shape stays with the collider for reuse, and the body is marked for a
// rebuild without it.
void Physics::Impl::detach(Collider& c) {
    auto* st = c.state();
    if (st->object) {
        // Bullet's world keeps a plain pointer to the object, so it has to leave the world before
        // it is destroyed.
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
    // Runs first, while the collider still has its object and its link to the body; detach clears
    // both.
    exitPairsOf(c);
    detach(c);
    st->registered = false;
    // A collider comes back with a new serial, so its ignored pairs would only pile up
    // (a projectile ignores its owner every time it is fired).
    if (!ignored.empty()) {
        const uint64_t serial = st->serial;
        // A key holds two serials, one in each 32-bit half. The key 0x0000000500000009 is dropped
        // when either collider 5 or collider 9 goes.
        std::erase_if(ignored,
                      [serial](uint64_t k) { return (k >> 32) == serial || (k & 0xffffffffu) == serial; });
    }
    // The body's compound may still point at the shape until it is rebuilt.
    if (st->shape) retiredShapes.push_back(std::move(st->shape));
    // The triangle shape reads this mesh without owning it, so the mesh is retired along with the
    // shape and both are freed at the end of syncStructure.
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
    // A body's group joins the layers of all its solids: solids on layers 0 and 3 give 1 | 8 = 9,
    // so a query for either layer can find it. A body without solids gets group 0. The & 31 keeps
    // the shift within 32 bits.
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
    // An object that is not in the broadphase has no pairs to redo, and adding it here would bring
    // it into the world too early.
    if (!o || o->getBroadphaseHandle() == nullptr) return;
    if (auto* rb = btRigidBody::upcast(o))
        world.removeRigidBody(rb);
    else
        world.removeCollisionObject(o);
    enter(o);
}

// A collider with an object of its own is refreshed alone; a solid inside a body has none, so the
// whole body is re-entered instead.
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
    // Cleared before anything can fail, so a bad collider is not retried by every syncStructure.
    // An edit to its fields sets the flag again, as does a new terrain revision.
    st->rebuildShape = false;
    st->terrainRay = HeightfieldRay{};
    // These copies of the source fields are what shapeEdited and syncPoses compare against later,
    // so a new shape field needs a copy here and a test there.
    st->center = c.center;
    st->scale = absv(c.transform().lossyScale());
    Vec3 s = st->scale;
    // The offset keeps the sign of the scale while sizes use its absolute value: a centre of 0.5
    // under a scale of -2 lands at -1. It is still unrotated; users of it apply the object's
    // rotation.
    st->offset = c.center * c.transform().lossyScale();
    std::unique_ptr<btCollisionShape> shape;
    auto fail = [&](const std::string& why) {
        // Logs a failure once and stays silent until a build succeeds, which resets the flag.
        if (!st->badShapeLogged) log.error("physics: " + c.sceneObject().path() + ": " + why);
        st->badShapeLogged = true;
        return false;
    };
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        st->kind = ShapeKind::Box;
        st->size = box->size;
        // Bullet wants half extents: a side of 2 at scale 1.5 becomes 1.5. The floor keeps a flat
        // or zero-sized box from having no thickness.
        Vec3 h = glm::max(absv(box->size) * s * 0.5f, Vec3(1e-3f));
        shape = std::make_unique<btBoxShape>(bt(h));
    } else if (auto* sph = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 under scale (1, 2,
        // 1) becomes 1.
        st->kind = ShapeKind::Sphere;
        st->radius = sph->radius;
        shape = std::make_unique<btSphereShape>(
            std::max(1e-3f, std::fabs(sph->radius) * std::max({s.x, s.y, s.z})));
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        st->kind = ShapeKind::Capsule;
        st->radius = cap->radius;
        st->height = cap->height;
        st->direction = cap->direction;
        // Only the local copy is clamped. The state keeps the raw value, otherwise shapeEdited
        // would see an out-of-range direction as a new edit each time.
        int d = std::clamp(cap->direction, 0, 2);
        float along = s[d];
        float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
        float r = std::max(1e-3f, std::fabs(cap->radius) * across);
        // Our height includes the round ends, while Bullet's is the straight part between them.
        // Height 2 with radius 0.5 leaves 1; height 0.8 with radius 0.5 is cut off at 0 and gives
        // a sphere.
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
        if (!physics_meshes::load(mc->mesh, opts.assetsDir, verts, tris, err)) return fail(err);
        // Scale is baked into the vertices, sign included, so a change of scale calls for a new
        // shape.
        for (auto& v : verts)
            v *= c.transform().lossyScale();
        // A body cannot carry a concave mesh: it collides as the mesh's hull.
        bool asHull = mc->convex || st->body != nullptr;
        if (asHull) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounding box, which is then worked out once after the
            // last point instead of after each.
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
        // At least two samples a side are needed, since the grid step below divides by res - 1.
        if (res < 2 || h.size() != static_cast<size_t>(res) * static_cast<size_t>(res))
            return fail("the terrain has no heights");
        // Bullet's heightfield reads this array in place rather than copying it, so it lives in
        // the state next to the shape.
        st->heights.resize(h.size());
        float lo = 1e30f, hi = -1e30f;
        for (size_t i = 0; i < h.size(); ++i) {
            st->heights[i] = h[i] * terrain->size.y;
            lo = std::min(lo, st->heights[i]);
            hi = std::max(hi, st->heights[i]);
        }
        // Level ground would give a height range of zero; this leaves the shape's bounds a little
        // thickness.
        if (hi - lo < 1e-3f) hi = lo + 1e-3f;
        auto hf = std::make_unique<btHeightfieldTerrainShape>(res, res, st->heights.data(), 1.f, lo, hi, 1,
                                                              PHY_FLOAT, false);
        // The samples span res - 1 cells: 513 samples over a size of 1024 give a spacing of 2.
        // Heights were already multiplied by size.y, so the y scaling stays 1.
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
    // Terrain ends up here; its edits show as a new revision, which syncPoses checks separately.
    default:
        return false;
    }
}

// Compares the body's public fields with the values last applied and sends only the differences to
// Bullet. It runs from syncPoses, from rebuildBody after a new shape, and at once from
// setKinematic.
void Physics::Impl::applyBodyParams(Rigidbody& r) {
    auto* st = r.state();
    btRigidBody* rb = st->rb.get();
    float dt = objects.time().fixedDeltaTime;
    bool kindChanged = r.isKinematic() != st->kinematic;
    bool massChanged = r.mass != st->mass || kindChanged;
    if (massChanged) {
        bool wasKinematic = st->kinematic;
        st->mass = r.mass;
        st->kinematic = r.isKinematic();
        float m = std::max(r.mass, 1e-4f);
        if (st->kinematic) {
            // Bullet marks a body of zero mass as static, so the static flag has to be cleared
            // after this call for the body to count as kinematic.
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setCollisionFlags((rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                  ~btCollisionObject::CF_STATIC_OBJECT);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->clearForces();
            // The forced call matters in both directions: the plain setter will not move a body
            // out of DISABLE_DEACTIVATION, which is why the dynamic branch also forces ACTIVE_TAG.
            rb->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            // The placeholder has no volume to derive inertia from, so a body without solids gets
            // 0.1 per unit of mass on each axis: mass 5 gives 0.5.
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
    // Bullet stores gravity as a force, acceleration times mass, so a new mass needs it set again:
    // at 9.81, mass 2 stores 19.62. The flag stops addRigidBody from putting world gravity back on
    // a body that opted out.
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
    // A factor of 0 locks the axis. The massChanged test also covers a Bullet body newly made by
    // addBody, whose factors start at 1.
    if (r.freezeRotationX != st->fx || r.freezeRotationY != st->fy || r.freezeRotationZ != st->fz ||
        massChanged) {
        st->fx = r.freezeRotationX;
        st->fy = r.freezeRotationY;
        st->fz = r.freezeRotationZ;
        rb->setAngularFactor(btVector3(st->fx ? 0.f : 1.f, st->fy ? 0.f : 1.f, st->fz ? 0.f : 1.f));
    }
}

// Gathers the body's colliders again in creation order, builds any shape that is due, then swaps
// the Bullet shape with the body out of the world. A collider whose shape fails is left out and
// the rest still collide.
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
    // The pose was just taken from the transform, so recording its version keeps syncPoses from
    // treating it as a teleport.
    st->version = r.transform().version();
    btTransform inv = bodyPose.inverse();
    // Gives the collider's pose in body space. With an unrotated body at x = 10 and a child
    // collider at x = 12, the child shape sits at x = 2.
    auto relPose = [&](Collider& c) {
        Transform& t = c.transform();
        btTransform w(bt(t.rotation()), bt(t.position() + t.rotation() * c.state()->offset));
        return inv * w;
    };
    st->usesCompound = false;
    btCollisionShape* shape = &emptyShape;
    // A lone solid on the body's own object with no offset needs no compound, as its shape already
    // lines up with the body.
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
    // inWorld is still false here, so a change of kind cannot re-enter the body from inside
    // applyBodyParams; the enter below adds it once, with its final flags and mass.
    applyBodyParams(r);
    enter(rb);
    st->inWorld = true;
}

// Gives a collider its own Bullet object, which applies to colliders without a body and to
// triggers. For a solid on a body, only the shape is brought up to date.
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
    // A trigger on a body moves with it, so it replaces the static flags with kinematic ones and
    // still pushes nothing.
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
    // Cleared at the start, yet detach raises it again inside the loop below, so it is cleared
    // once more at the end when that work is done.
    structureDirty = false;
    // Creation order decides everything below, which keeps runs repeatable.
    for (Collider* c : colliders) {
        auto* st = c->state();
        Rigidbody* owner = findOwner(*c);
        // A change of owner, a flipped trigger flag or a stale shape all take the same path:
        // detach, relink, then mark both the old and the new body for a rebuild.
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
    // Only now has every dirty body let go of its old shapes, so the retired ones can be freed.
    retiredShapes.clear();
    retiredMeshes.clear();
    structureDirty = false;
}

void Physics::Impl::syncPoses() {
    for (Rigidbody* r : bodies) {
        auto* st = r->state();
        applyBodyParams(*r);
        // Kept because contacts in the step will change the velocity.
        st->preStepVelocity = st->rb->getLinearVelocity();
        uint64_t v = r->transform().version();
        if (v != st->version) {
            // Moved by the game: kinematic bodies follow, dynamic ones are teleported.
            st->version = v;
            btTransform pose = poseOf(r->transform());
            btRigidBody* rb = st->rb.get();
            rb->setWorldTransform(pose);
            // A kinematic body keeps its old interpolation pose, and Bullet derives its velocity
            // from the gap: 0.1 moved in a 0.02 s step reads as 5 per second. A dynamic body moves
            // both poses, so a teleport adds no speed.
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
        // The shape is only marked here; syncStructure does the rebuild. The rest of the loop is
        // skipped because placing the collider again picks up its layer and pose too.
        if (shapeEdited(*c) || st->trigger != c->isTrigger) {
            st->rebuildShape = true;
            structureDirty = true;
            continue;
        }
        int layer = c->sceneObject().layer();
        if (layer != st->layer) {
            // Stored before the refresh, because enter reads the layer from the state.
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
        // Solids move inside their body and its triggers were placed above, so only colliders
        // without a body go further.
        if (st->body || !st->object) continue;
        uint64_t v = c->transform().version();
        if (v == st->version) continue;
        st->version = v;
        Transform& t = c->transform();
        // The shape has the scale baked in, so moving the object is not enough.
        if (absv(t.lossyScale()) != st->scale) {
            st->rebuildShape = true;
            structureDirty = true;
            continue;
        }
        btTransform pose(bt(t.rotation()), bt(t.position() + t.rotation() * st->offset));
        st->object->setWorldTransform(pose);
        st->object->setInterpolationWorldTransform(pose);
        // A static object at rest is not something the step is sure to revisit, so its bounds are
        // updated by hand.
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
        // Catches a body whose own object changed layer without any of its solids doing so. If the
        // loop above already stored the new layer, the values match and the body is not refreshed
        // twice.
        if (bs->rb->getUserIndex2() != layer) {
            bs->rb->setUserIndex2(layer);
            if (bs->inWorld) refresh(bs->rb.get());
        }
    }
}

// Kinematic bodies are skipped because their transform is the source of the pose, not the result.
void Physics::Impl::writeBack() {
    for (Rigidbody* r : bodies) {
        auto* st = r->state();
        if (st->kinematic || !st->inWorld) continue;
        bool active = st->rb->isActive();
        // A body that has just fallen asleep is written one last time, so its transform gets the
        // resting pose. After that it is skipped until it wakes.
        if (!active && !st->wasActive) continue;
        st->wasActive = active;
        const btTransform& w = st->rb->getWorldTransform();
        r->transform().setPositionAndRotation(v3(w.getOrigin()), q4(w.getRotation()));
        // Without this, syncPoses would take the write for a move by the game and wake the body on
        // every pass, so it could never fall asleep.
        st->version = r->transform().version();
    }
}

} // namespace sky
