// SPDX-License-Identifier: MIT
// A collider registers with the physics world while active; its shape is built there.
#include "platform/physics/collider.h"

#include "platform/physics/physics_impl.h"
#include "platform/scene/world.h"

namespace sky {

// Ties each collider to the physics world and answers where its surface lies nearest to a point.
// Enabling makes the state and registers the collider; disabling or destruction takes it out
// again, with the registered flag guarding both ways. Queries use the registered state where they
// need it and otherwise work from the transform and the component's own fields.
Collider::Collider() = default;
// Defined here because State is only declared in the header, and unique_ptr needs the whole type
// to delete it. The collider leaves the physics world before its state is freed.
Collider::~Collider() {
    if (state_ && state_->registered) state_->impl->removeCollider(*this);
}

void Collider::onEnable() {
    if (!state_) state_ = std::make_unique<State>();
    if (!state_->registered) world().service<Physics>().impl().addCollider(*this);
}
void Collider::onDisable() {
    if (state_ && state_->registered) state_->impl->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The sync comes before the read of body; an unregistered collider searches its object's
    // parents instead.
    if (state_ && state_->registered) {
        state_->impl->syncStructure();
        return state_->body;
    }
    return getBehaviourInParent<Rigidbody>();
}

// Boxes, spheres and capsules are solved in a frame that is centred and turned with the shape but
// keeps world lengths, so scale goes into their sizes. A point inside comes back unchanged, as
// does one for which no answer is found, such as a triangle mesh.
Vec3 Collider::closestPoint(Vec3 p) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Vec3 centreW = t.position() + t.rotation() * (center * s);
    Quat inv = glm::inverse(t.rotation());
    Vec3 local = inv * (p - centreW);
    auto toWorld = [&](Vec3 l) { return centreW + t.rotation() * l; };
    if (auto* box = dynamic_cast<const BoxCollider*>(this)) {
        // A mirrored scale would make the half extents negative and turn the clamp's limits round,
        // hence absv.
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
        // Height includes both caps: height 2 and radius 0.5 at scale 1 leave a core reaching 0.5
        // either way. A capsule shorter than its caps becomes a sphere.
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
            // The point is a sphere of radius zero, so Bullet's convex distance test can measure
            // from it to the shape.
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
