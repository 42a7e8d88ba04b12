// SPDX-License-Identifier: MIT
#pragma once
// A runner: when the craft comes within 30 it runs to one of the level's safe points
// (`play.targets`), and stands again within 1 of it. A runner held in the lift beam
// stops running, so that the beam can raise it.
#include "platform/scene/behaviour.h"

namespace sky {
class NavMeshAgent;
class Animator;
} // namespace sky

namespace skylift {

class ChaseDifferentTarget : public sky::Behaviour {
  public:
    static constexpr float kFleeDistance = 30;
    static constexpr float kArrived = 1;

    sky::Ref<sky::SceneObject> target;
    int r = 0;
    bool once = false;
    float dist = 0;
    float targetDist = 0;
    sky::Ref<sky::NavMeshAgent> navMesh;

    void start() override;
    void update() override;
    void AssignTarget();

  private:
    void setRun(bool run);
    sky::Ref<sky::Animator> animator_;
    bool warnedFewPoints_ = false;
};

} // namespace skylift
