// SPDX-License-Identifier: MIT
#pragma once
// The shapes a scene object collides with (or, as a trigger, notices): boxes, spheres,
// capsules, meshes and terrain heightfields. One body's colliders form its shape.
#include <memory>
#include <string>

#include "platform/physics/physics_types.h"

namespace sky {

class Rigidbody;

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
