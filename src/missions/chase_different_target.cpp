// SPDX-License-Identifier: MIT
#include "missions/chase_different_target.h"

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace skylift {

// Makes a figure run from the craft to a randomly chosen point and stand there. `once` is the
// state: false while standing, when update watches the craft's distance, and true while running,
// when it watches the distance to the target. The path-finding agent and the "Run" pose are
// switched along with it at the start of a run and on arrival. Being lifted overrides both states.
SKY_CLASS(ChaseDifferentTarget, r) {
    r.field("target", &ChaseDifferentTarget::target);
    r.field("r", &ChaseDifferentTarget::r);
    r.field("once", &ChaseDifferentTarget::once);
    r.field("dist", &ChaseDifferentTarget::dist);
    r.field("targetDist", &ChaseDifferentTarget::targetDist);
    r.op("AssignTarget", &ChaseDifferentTarget::AssignTarget);
}

void ChaseDifferentTarget::start() {
    navMesh = sky::Ref<sky::NavMeshAgent>(getBehaviour<sky::NavMeshAgent>());
    // The figure's animator may sit on the runner itself or on the figure inside it.
    animator_ = sky::Ref<sky::Animator>(getBehaviour<sky::Animator>());
    if (!animator_) animator_ = sky::Ref<sky::Animator>(getBehaviourInChildren<sky::Animator>(true));
    sky::Log& log = engine().log();
    if (!navMesh)
        log.warning("ChaseDifferentTarget: " + sceneObject().path() +
                    " has no path-finding agent; it cannot run");
    if (!animator_)
        log.warning("ChaseDifferentTarget: " + sceneObject().path() +
                    " has no animator; it runs without its run pose");
    // A standing runner keeps its agent off; `once` preset to true leaves it on, as for a run
    // under way.
    if (navMesh && !once) navMesh->setEnabled(false);
}

void ChaseDifferentTarget::setRun(bool run) {
    if (sky::Animator* a = animator_.get()) a->setBool("Run", run);
}

void ChaseDifferentTarget::AssignTarget() {
    play* p = GameManager::of(world()).playScript;
    const int present = p ? static_cast<int>(p->targets.size()) : 0;
    // Warned about once per runner, as this method is called again for every flight.
    if (present < 10 && !warnedFewPoints_) {
        engine().log().warning("ChaseDifferentTarget: the level has " + std::to_string(present) +
                               " safe points, not ten; " + sceneObject().path() +
                               " picks among those present");
        warnedFewPoints_ = true;
    }
    // The old target is dropped, so update sees that there is nowhere to run.
    if (present == 0) {
        target.reset();
        return;
    }
    // Ten points at most are drawn from: with 4 present the bounds are 0 and 4, with 15 they are 0
    // and 10. The upper bound has to be exclusive for r to be a valid index.
    r = engine().randomRange(0, std::min(present, 10));
    target = p->targets[static_cast<size_t>(r)];
}

void ChaseDifferentTarget::update() {
    play* p = GameManager::of(world()).playScript;
    // Without a craft nothing is updated, not even a run under way.
    if (!p || !p->heli) return;
    if (p->lifted && p->liftable.get() == &sceneObject()) {
        // The switch-off happens once, on the first update in the beam; later ones just return.
        // With `once` false, a released runner can flee again.
        if (once) {
            once = false;
            if (navMesh) navMesh->setEnabled(false);
            setRun(false);
        }
        return;
    }
    const sky::Vec3 at = transform().position();
    if (!once) {
        dist = glm::length(p->heli->transform().position() - at);
        // Exactly 30 doesn't start a run. The agent is enabled before it is given its destination.
        if (dist < kFleeDistance) {
            AssignTarget();
            // The runner stays standing and tries again on the next update while the craft is
            // near.
            if (!target || !navMesh) return;
            once = true;
            navMesh->setEnabled(true);
            navMesh->setDestination(target->transform().position());
            setRun(true);
        }
        return;
    }
    if (!target) {
        once = false;
        setRun(false);
        return;
    }
    targetDist = glm::length(target->transform().position() - at);
    // Exactly 1 counts as arrived. If the craft is still near, the next update picks a new point.
    if (targetDist <= kArrived) {
        once = false;
        if (navMesh) navMesh->setEnabled(false);
        setRun(false);
    }
}

} // namespace skylift
