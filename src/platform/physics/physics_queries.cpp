// SPDX-License-Identifier: MIT
// Rays and overlaps against the physics world; static solid terrains answer rays from
// their own heightfield walk.
#include "platform/physics/physics_impl.h"

namespace sky {

namespace {
// Static solid terrains take their rays from HeightfieldRay instead of Bullet's walk.
bool ownRay(const Collider::State& st) {
    // A collider on a body has no object of its own, so object together with no trigger means a
    // static solid. An empty terrainRay leaves the collider to Bullet.
    return st.object && !st.trigger && !st.terrainRay.empty();
}

// Filters and collects ray hits in two modes: closest hit, where each accepted hit shortens the
// ray, or all hits, where each one is appended to hits and the ray keeps its full length.
struct RayCallback : btCollisionWorld::RayResultCallback {
    // One bit per layer, bit 0 for layer 0.
    uint32_t mask;
    bool triggers;
    bool all;
    bool skipOwnRays = false; // terrains that ownRay() takes are left to rayTerrains()
    btVector3 from, to;
    // Closest hit
    Collider* collider = nullptr;
    btVector3 normal;
    bool normalIsWorld = true;
    // Used only when all is set; the caller owns the list and must set it together with length.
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
        // The proxy's group holds layer bits, so one shared bit is enough to pass. With triggers
        // off, only proxies whose filter mask is 0 get through.
        return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               (triggers || proxy->m_collisionFilterMask == 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound this index is the child's number, which colliderFromObject turns into the
        // child's collider; -1 makes it fall back to the first.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderFromObject(r.m_collisionObject, index);
        // Returning the unchanged fraction drops the hit without shortening the ray, so things
        // behind it can still be found.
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
            // The fraction runs from 0 to 1 over the whole ray: 0.25 on a ray of length 80 is a
            // distance of 20.
            h.distance = r.m_hitFraction * length;
            h.collider = c;
            hits->push_back(h);
            m_collisionObject = r.m_collisionObject;
            // The fraction is left alone here, otherwise farther hits would be cut off.
            return m_closestHitFraction;
        }
        // Only the closest hit's point and normal are worked out, once the ray is done.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = r.m_hitNormalLocal;
        // The normal stays in the space Bullet gave it; worldNormal turns it later, and only for
        // the hit that won.
        normalIsWorld = normalInWorldSpace;
        return r.m_hitFraction;
    }
    // Needs an accepted hit when the normal is local, since it reads the rotation of
    // m_collisionObject.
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
        // The layer is tested here because these terrains do not pass through needsCollision on
        // this path.
        if (!ownRay(st) || !((cb.mask >> static_cast<uint32_t>(st.layer & 31)) & 1u)) continue;
        const btTransform& pose = st.object->getWorldTransform();
        // Moving both ends into the terrain's frame keeps the fraction along the ray the same, so
        // it compares directly with hits on other objects.
        const btTransform toLocal = pose.inverse();
        float fraction = 0;
        Vec3 normal;
        if (!st.terrainRay.cast(v3(toLocal * from), v3(toLocal * to), cb.m_closestHitFraction, fraction,
                                normal))
            continue;
        // Lowering the shared fraction limits the next terrains and also the Bullet tests that run
        // afterwards with the same callback.
        cb.m_closestHitFraction = fraction;
        cb.m_collisionObject = st.object.get();
        cb.collider = c;
        // Only the rotation applies to a direction; the position must stay out of it.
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
        // With a unit direction, the distances along the ray are in world units, the same as
        // reach.
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse in place of a division by
            // zero.
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            // The sign tells the box test which of the two bounds on that axis the ray meets
            // first.
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        // A ray of length 100 with its terrain hit at fraction 0.3 comes with a reach of 30.01, so
        // boxes entered beyond that are passed over. Without a terrain hit reach is huge and the
        // ray's own length is the limit.
        m_lambda_max = std::min(dir.dot(t - f), btScalar(reach));
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at the very start cannot be beaten, so no further object is tested.
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The ray test gets the full from and to, not the part cut at reach; otherwise its
        // fractions would not compare with the terrain's.
        if (result.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(),
                                            result);
        return true;
    }
};

// Fills the fields that follow from the collider, which must be set already. The rigidbody is null
// for a collider without a body.
void fillHit(RaycastHit& h) {
    Collider* c = h.collider;
    h.sceneObject = &c->sceneObject();
    h.rigidbody = c->state()->body;
    h.root = &c->transform().root();
}
} // namespace

// Finds the closest hit in two passes sharing one callback: the terrains' own walk first, then
// Bullet's broadphase up to the terrain hit. On a miss it returns false and leaves hit as it was.
bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    impl_->syncStructure();
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    float dist = std::min(maxDistance, kFarRay);
    // The direction need not be unit length: (0, 0, 2) with a distance of 50 is scaled by 50 / 2 =
    // 25 and ends at (0, 0, 50) from the origin.
    btVector3 from = bt(origin), to = bt(origin + direction * (dist / len));
    RayCallback cb(layerMask, triggers == QueryTriggers::Collide, from, to);
    // Must be set before the walk, or Bullet would test the same terrains a second time.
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

// For callers who need only yes or no; the hit details are worked out and dropped.
bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    RaycastHit h;
    return raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

// Collects every accepted hit, nearest first. Terrains go through Bullet here, as skipOwnRays
// stays off. Hits are not merged by collider, so a mesh crossed at several triangles can appear
// several times.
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
    // The callback stores only point, normal, distance and collider; the rest is filled in once
    // the ray is done.
    for (auto& h : hits) {
        h.normal = math::normalizeSafe(h.normal);
        fillHit(h);
    }
    // Hits arrive in the order the broadphase meets the objects, not by distance.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

namespace {
// Closest hit of a sphere swept along a segment, with the layers and triggers filtered as
// the rays filter them.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    uint32_t mask;
    bool triggers;
    Collider* collider = nullptr;
    SweepCallback(uint32_t m, bool t, const btVector3& f, const btVector3& to)
        : ClosestConvexResultCallback(f, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               (triggers || proxy->m_collisionFilterMask == 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderFromObject(r.m_hitCollisionObject, index);
        // The layer is checked again on the collider itself, since a compound's proxy passes if
        // just one of its children matches. A refused hit leaves the fraction, and so the sweep,
        // unchanged.
        if (!c || !((mask >> static_cast<uint32_t>(c->state()->layer & 31)) & 1u))
            return m_closestHitFraction;
        collider = c;
        // The base class stores the point, normal and object and lowers the fraction; collider is
        // set just before so that it belongs to the same hit.
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
} // namespace

// Sweeps a sphere from the origin and reports the first thing it touches. Unlike raycast, it also
// needs a radius above zero and leaves the terrains to Bullet.
bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggers triggers) {
    impl_->syncStructure();
    float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0) || !(radius > 0)) return false;
    float dist = std::min(maxDistance, kFarRay);
    btVector3 from = bt(origin), to = bt(origin + direction * (dist / len));
    btSphereShape sphere(radius);
    SweepCallback cb(layerMask, triggers == QueryTriggers::Collide, from, to);
    impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit() || !cb.collider) return false;
    hit.point = v3(cb.m_hitPointWorld);
    hit.normal = math::normalizeSafe(v3(cb.m_hitNormalWorld));
    // This is how far the centre travelled, not how far away hit.point is: a sphere of radius 1
    // heading straight at a wall 10 away stops at about 9.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = cb.collider;
    fillHit(hit);
    return true;
}

namespace {
// Gathers the colliders touching the probe, each once. All four fields have to be set before the
// test, as none has a default.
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
        // Bullet also reports points that are close but still apart; a positive distance is such a
        // gap and does not count.
        if (cp.getDistance() > 0) return 0;
        // The probe may come as either side of the pair, so the other object and its child index
        // have to be taken from the same side.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = colliderFromObject(o, probeFirst ? i1 : i0);
        if (!c) return 0;
        // The child that was hit must match the mask, not just the compound it belongs to.
        if (!((mask >> static_cast<uint32_t>(c->state()->layer & 31)) & 1u)) return 0;
        // One collider can give several contact points, hence the search before adding.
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

// Takes the caller's vector so that repeated queries can reuse its storage; whatever it held is
// dropped.
void Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                            QueryTriggers triggers) {
    out.clear();
    impl_->syncStructure();
    // A zero or negative radius becomes 0.0001, so the query then acts almost as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe lives only for this call and is never added to the world, so it raises no pairs or
    // events.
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

} // namespace sky
