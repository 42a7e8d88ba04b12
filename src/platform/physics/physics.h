#pragma once
// Rigid bodies, colliders, triggers, contacts and ray casts. Built on Bullet inside the
// .cpp files; no game file sees a Bullet header.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine.h"

namespace sky {

class Collider;
class Rigidbody;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };
enum class QueryTriggers { Ignore, Collide };

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};
};

// Carried to collision-enter handlers.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    SceneObject* sceneObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;     // the other body, if any
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* root = nullptr; // hierarchy root of the hit object
};

constexpr uint32_t kAllLayers = 0xffffffffu;
inline uint32_t layerBit(int layer) {
    return 1u << static_cast<uint32_t>(layer);
}

class Physics : public EngineModule {
  public:
    explicit Physics(Engine& e);
    ~Physics() override;

    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // A sphere of `radius` swept from `origin` along `direction`: the first collider it
    // touches, `hit.distance` being how far its centre travelled. What it already touches
    // at the start is not a hit.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(),
                    uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // The same into a list the caller keeps, so a query every frame need not allocate.
    void overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                       uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    // Layer collision matrix: whether objects on layers a and b meet.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const;
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);

    void physicsStep(float dt) override;
    void onObjectDestroyed(SceneObject& o) override;
    void onSceneUnloaded() override;
    // {"physics": {"gravity": [x, y, z], "ignoreLayers": [[a, b], ...]}}
    void onSceneSettings(const Json& settings) override;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

class Rigidbody : public Behaviour {
  public:
    Rigidbody();
    ~Rigidbody() override;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool k);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second, world frame
    void setAngularVelocity(Vec3 w);
    Vec3 position() const;
    Quat rotation() const;
    void movePosition(Vec3 p);
    void moveRotation(Quat q);
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Linear fall-off from `strength` at the centre to 0 at `radius`; `upwardsModifier`
    // lifts the apparent centre below the body, as such engines do.
    void addExplosionForce(float strength, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    void wakeUp();
    bool reusable() const override { return true; }
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

    struct State;
    State* state() const { return state_.get(); }

  private:
    bool kinematic_ = false;
    std::unique_ptr<State> state_;
    friend class Physics;
};

class Collider : public Behaviour {
  public:
    Collider();
    ~Collider() override;
    bool isTrigger = false;
    Vec3 center{0};
    // The body this collider belongs to (on its object or an ancestor), if any.
    Rigidbody* attachedRigidbody() const;
    Vec3 closestPoint(Vec3 p) const;
    bool reusable() const override { return true; }
    void onEnable() override;
    void onDisable() override;

    struct State;
    State* state() const { return state_.get(); }

  protected:
    std::unique_ptr<State> state_;
    friend class Physics;
};

class BoxCollider : public Collider {
  public:
    Vec3 size{1};
};
class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
};
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1; // 0 x, 1 y, 2 z
};
// A mesh collider over one of the renderer's meshes ("box", "cylinder", ... or an
// asset mesh); convex ones may move, others are static triangle meshes.
class MeshCollider : public Collider {
  public:
    std::string mesh;
    bool convex = false;
};
// Collides with the heightfield of the Terrain on the same object.
class TerrainCollider : public Collider {};

} // namespace sky
