// SPDX-License-Identifier: MIT
#pragma once
// Walks its object over the navigation mesh towards a destination, each frame.
#include <memory>

#include "platform/scene/behaviour.h"

namespace sky {

class NavMeshAgent : public Behaviour {
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;       // metres per second
    float acceleration = 8;   // metres per second squared
    float angularSpeed = 120; // degrees per second
    float stoppingDistance = 0;
    bool autoBraking = true;       // slow down to stop at the destination
    bool isStopped = false;        // keeps the path but does not move
    float radius = 0.5f;           // how much room it keeps from other agents
    bool obstacleAvoidance = true; // steers round the other agents of the crowd

    // Aims at `target`; setting it again re-aims. False when there is no mesh at all. A mesh
    // still being built is waited for: the agent stands, its path pending, until it is there.
    bool setDestination(Vec3 target);
    Vec3 destination() const;
    void resetPath();
    // Places the agent on the mesh at once, dropping its path.
    bool warp(Vec3 position);

    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    Vec3 velocity() const;
    bool isOnNavMesh() const;

    void update() override;
    void onEnable() override;
    void onDisable() override;

    struct State;

  private:
    bool locate();
    void plan();
    Vec3 corner(int i) const;
    float groundUnder(Vec3 onMesh) const;
    // The step of this frame changed to keep clear of the agents nearby; false when none is near.
    bool avoid(Vec3& goal, float dt);
    void walk(float dt);
    std::unique_ptr<State> st_;
};

} // namespace sky
