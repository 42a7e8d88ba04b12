// SPDX-License-Identifier: MIT
#include "missions/chase_target.h"

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace skylift {

// Sends the agent after a target until it is near, then switches on the "PoliceEnemies" child and
// stops. The agent's enabled flag doubles as the state: once it is off, update returns at once, so
// the deployment isn't repeated unless the agent is enabled again.
SKY_CLASS(ChaseTarget, r) {
    r.field("target", &ChaseTarget::target);
    r.field("once", &ChaseTarget::once);
    r.field("dist", &ChaseTarget::dist);
}

void ChaseTarget::start() {
    once = false;
    navMesh = sky::Ref<sky::NavMeshAgent>(getBehaviour<sky::NavMeshAgent>());
    if (!navMesh)
        engine().log().warning("ChaseTarget: " + sceneObject().path() +
                               " has no path-finding agent; it stands");
}

void ChaseTarget::update() {
    sky::NavMeshAgent* agent = navMesh.get();
    if (!agent || !agent->enabled()) return;
    if (!target) {
        // Keeps the log to one line, since this branch runs on every update without a target.
        if (!warned_)
            engine().log().warning("ChaseTarget: " + sceneObject().path() + " has no target; it waits");
        warned_ = true;
        return;
    }
    const sky::Vec3 goal = target->transform().position();
    // Set anew on each update because the target may move.
    agent->setDestination(goal);
    dist = glm::length(goal - transform().position());
    if (dist < kDeployDistance) {
        // The group is optional; the chase ends without it too.
        if (sky::Transform* group = transform().find("PoliceEnemies")) group->sceneObject().setActive(true);
        agent->setEnabled(false);
    }
}

} // namespace skylift
