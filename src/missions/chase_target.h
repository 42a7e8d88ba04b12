// SPDX-License-Identifier: MIT
#pragma once
// A pursuer: follows its target with its path-finding agent and, once within 50 of it,
// stops and shows its armed group "PoliceEnemies". A gunner of the group hands the chase
// back by enabling the agent again.
#include "platform/scene/behaviour.h"

namespace sky {
class NavMeshAgent;
}

namespace skylift {

class ChaseTarget : public sky::Behaviour {
  public:
    static constexpr float kDeployDistance = 50;

    sky::Ref<sky::SceneObject> target;
    bool once = false;
    float dist = 0;
    sky::Ref<sky::NavMeshAgent> navMesh;

    void start() override;
    void update() override;

  private:
    bool warned_ = false;
};

} // namespace skylift
