// SPDX-License-Identifier: MIT
#pragma once
// Rigid bodies, colliders, triggers, contacts and ray casts. Built on Bullet inside the
// .cpp files; no game file sees a Bullet header. The service (Physics) is here, with the
// components it moves (rigidbody.h, collider.h).
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"

namespace sky {

struct EngineOptions;
class Log;
class World;

class Physics : public EngineModule {
  public:
    Physics(World& world, Log& log, const EngineOptions& opts);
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

} // namespace sky
