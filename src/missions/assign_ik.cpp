// SPDX-License-Identifier: MIT
#include "missions/assign_ik.h"

#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/log/log.h"

namespace skylift {

// Drives a character's limbs from the animator's IK callback. bind finds the animator on `player`
// and signs up as its listener; awake tries this first and start tries again if no animator was
// found. From then on the animator calls onAnimatorIk, which reads the target points afresh on
// each pass, and onDestroy signs off.
SKY_CLASS(AssignIk, r) {
    r.field("player", &AssignIk::player);
    r.field("ikActive", &AssignIk::ikActive);
    r.field("IKPoints", &AssignIk::IKPoints);
    r.field("eventPoint", &AssignIk::eventPoint);
}

void AssignIk::awake() {
    bind();
}

// Scene references are wired after awake: the character is looked at again at start.
void AssignIk::start() {
    if (!animator) bind();
    // Warned about only after the second try, since a failed bind in awake may just mean that
    // `player` isn't wired yet.
    if (!animator)
        engine().log().warning("AssignIk: " + sceneObject().path() +
                               " has no character animator to drive; its limbs stay free");
}

void AssignIk::bind() {
    sky::SceneObject* who = player ? player.get() : nullptr;
    if (!who) return;
    animator = sky::Ref<sky::Animator>(who->getBehaviour<sky::Animator>());
    myPosition = who->transform().localPosition();
    myRotation = who->transform().localRotation();
    // The listener is added only for an animator on another object; one on this same object isn't
    // signed up with here.
    if (animator && &animator->sceneObject() != &sceneObject()) animator->addIkListener(*this);
}

// The animator was handed a reference to this behaviour, which must not outlive it.
void AssignIk::onDestroy() {
    if (animator) animator->removeIkListener(*this);
}

void AssignIk::onAnimatorIk(int) {
    sky::Animator* a = animator.get();
    if (!a || !a->enabled()) return;
    using G = sky::AvatarIKGoal;
    if (!ikActive) {
        a->setIKPositionWeight(G::RightHand, 0);
        a->setIKRotationWeight(G::RightHand, 0);
        return;
    }
    // Full weight lets the goals set below override the animated pose.
    for (G g : {G::RightHand, G::LeftHand, G::RightFoot, G::LeftFoot}) {
        a->setIKPositionWeight(g, 1);
        a->setIKRotationWeight(g, 1);
    }
    // An empty point is skipped and gets no new goal. Hands take position and rotation, feet
    // position alone.
    if (sky::SceneObject* t = IKPoints.leftHand.get()) {
        a->setIKPosition(G::LeftHand, t->transform().position());
        a->setIKRotation(G::LeftHand, t->transform().rotation());
    }
    if (sky::SceneObject* t = IKPoints.rightHand.get()) {
        a->setIKPosition(G::RightHand, t->transform().position());
        a->setIKRotation(G::RightHand, t->transform().rotation());
    }
    if (sky::SceneObject* t = IKPoints.rightFoot.get())
        a->setIKPosition(G::RightFoot, t->transform().position());
    if (sky::SceneObject* t = IKPoints.leftFoot.get())
        a->setIKPosition(G::LeftFoot, t->transform().position());
}

} // namespace skylift
