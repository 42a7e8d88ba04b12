// Placeholder until the Bullet world lands: bodies integrate nothing, queries hit nothing.
#include "platform/physics/physics.h"

namespace sky {

// Gravity is kept only so that gravity() returns what setGravity stored; physicsStep doesn't read
// it.
struct Physics::Impl {
    Vec3 gravity{0, -9.81f, 0};
};
// Made when one of the velocity setters first runs; until then state_ is null and both velocity
// getters report zero.
struct Rigidbody::State {
    Vec3 v{0}, w{0};
};
// Empty, but it must be a complete type before the destructor further down, where unique_ptr
// deletes it.
struct Collider::State {};

Physics::Physics(Engine&) : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;
// The hit argument is left as the caller passed it, so the return value alone tells that it holds
// no result.
bool Physics::raycast(Vec3, Vec3, RaycastHit&, float, uint32_t, QueryTriggers) { return false; }
bool Physics::raycast(Vec3, Vec3, float, uint32_t, QueryTriggers) { return false; }
std::vector<RaycastHit> Physics::raycastAll(Vec3, Vec3, float, uint32_t, QueryTriggers) { return {}; }
std::vector<Collider*> Physics::overlapSphere(Vec3, float, uint32_t, QueryTriggers) { return {}; }
Vec3 Physics::gravity() const { return impl_->gravity; }
void Physics::setGravity(Vec3 g) { impl_->gravity = g; }
void Physics::ignoreLayerCollision(int, int, bool) {}
// Calls to ignoreLayerCollision are dropped, so a pair reports true here even after it was set to
// be ignored.
bool Physics::layersCollide(int, int) const { return true; }
void Physics::ignoreCollision(Collider&, Collider&, bool) {}
void Physics::physicsStep(float) {}
void Physics::onObjectDestroyed(SceneObject&) {}
void Physics::onSceneUnloaded() {}

Rigidbody::~Rigidbody() = default;
void Rigidbody::setKinematic(bool k) { kinematic_ = k; }
Vec3 Rigidbody::velocity() const { return state_ ? state_->v : Vec3(0); }
// Whichever setter runs first allocates the state, and the other velocity then starts at zero.
void Rigidbody::setVelocity(Vec3 v) {
    if (!state_) state_ = std::make_unique<State>();
    state_->v = v;
}
Vec3 Rigidbody::angularVelocity() const { return state_ ? state_->w : Vec3(0); }
void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!state_) state_ = std::make_unique<State>();
    state_->w = w;
}
Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
// Writes the transform at once rather than during a step; position() reads that same transform.
void Rigidbody::movePosition(Vec3 p) { transform().setPosition(p); }
void Rigidbody::moveRotation(Quat q) { transform().setRotation(q); }
void Rigidbody::addForce(Vec3, ForceMode) {}
void Rigidbody::addRelativeForce(Vec3, ForceMode) {}
void Rigidbody::addTorque(Vec3, ForceMode) {}
void Rigidbody::addRelativeTorque(Vec3, ForceMode) {}
void Rigidbody::addForceAtPosition(Vec3, Vec3, ForceMode) {}
void Rigidbody::addExplosionForce(float, Vec3, float, float, ForceMode) {}
void Rigidbody::wakeUp() {}
bool Rigidbody::isSleeping() const { return false; }
void Rigidbody::onEnable() {}
void Rigidbody::onDisable() {}

Collider::~Collider() = default;
Rigidbody* Collider::attachedRigidbody() const { return getBehaviourInParent<Rigidbody>(); }
// The query point comes back unchanged, so its distance to the result is 0 whatever the shape or
// placement.
Vec3 Collider::closestPoint(Vec3 p) const { return p; }
void Collider::onEnable() {}
void Collider::onDisable() {}

}  // namespace sky
