// SPDX-License-Identifier: MIT
#include "aircraft/weapons/ai/ai_look.h"

#include "aircraft/weapons/alarm/weapon_alarm.h"
#include "aircraft/weapons/tagged_objects.h"
#include "aircraft/weapons/weapon_controller.h"
#include "platform/engine.h"
#include "platform/log/log.h"

namespace Aerokit::Weapons::AI {

using sky::Vec3;

// Turns its object towards a target and launches a weapon once the aim is close enough. Each
// update does one of two things: with a target it aims, fires and checks the holding time; without
// one it searches the tagged objects. Targets are set through the target setter, which also tells
// the target's WeaponAlarm that it is being followed. A WeaponController not set by the scene is
// looked up among the children at start, and without one the object still aims.
void AILook::start() {
    if (!WeaponController)
        WeaponController = getBehaviourInChildren<::Aerokit::Weapons::WeaponController>(true);
    if (!WeaponController && !reportedNoController_) {
        reportedNoController_ = true;
        engine().log().warning("AILook: " + sceneObject().path() +
                               " has no WeaponController: it aims but cannot fire");
    }
}

void AILook::onDestroy() {
    // The target may outlive this object, so its alarm is told that the following has ended.
    if (target_) SetFollowAlarm(target_.get(), false);
}

void AILook::target(sky::Ref<sky::SceneObject> value) {
    // Clearing needs the old target to cancel its alarm, so this comes before target_ is
    // overwritten.
    if (!value && target_)
        SetFollowAlarm(target_.get(), false);
    else if (value)
        SetFollowAlarm(value.get(), true);
    target_ = value;
}

void AILook::SetFollowAlarm(sky::SceneObject* obj, bool isBeginFollow) {
    if (!obj) return;
    auto* alarm = obj->getBehaviour<Alarm::WeaponAlarm>();
    if (!alarm) return;
    if (isBeginFollow)
        alarm->StartFollowPlayer(&sceneObject());
    else
        alarm->CancelFollowPlayer(&sceneObject());
}

void AILook::LookProcessing() {
    sky::Engine& e = engine();
    const float t = e.time().time;
    if (target_) {
        const Vec3 me = transform().position();
        const Vec3 to = target_->transform().position() - me;
        // A target at the same position gives no direction to normalize, so the rotation is left
        // alone.
        if (glm::length(to) > 1e-6f) {
            sky::Quat look = sky::math::lookRotation(glm::normalize(to));
            // The share of the turn grows with frame time: 0.02 s gives 0.06 of the way, and
            // frames longer than a third of a second are capped at the full turn.
            transform().setRotation(sky::math::blendRotation(transform().rotation(), look,
                                                             sky::math::clamp01(e.time().deltaTime * 3)));
        }
        // The facing is read after the turn above, so a shot can go out in the same frame that
        // brings the target into line.
        if (directionCosine(transform().forward(), me, target_->transform().position()) > 0.9f &&
            WeaponController)
            WeaponController->LaunchWeapon(indexWeapon);
        // A target picked at 10 s is dropped in the first update past 13 s; the search waits for
        // the next update because of the return.
        if (t > timeAIattack + 3) target(nullptr);
        return;
    }
    const Vec3 me = transform().position();
    for (const std::string& tag : TargetTag) {
        const auto& objs = taggedObjects(e, tag);
        if (objs.empty()) continue;
        float limit = Distance;
        for (sky::SceneObject* o : objs) {
            if (o->destroyed()) continue;
            float d = sky::math::distance(o->transform().position(), me);
            if (!(d < limit)) continue;
            target(o);
            if (WeaponController) {
                int n = static_cast<int>(WeaponController->Weapons.size());
                // With no weapons there is nothing to draw from, so the index is 0.
                indexWeapon = n > 0 ? e.randomRange(0, n) : 0;
            }
            timeAIattack = t;
            // Shrinking the limit means only a strictly nearer object of this tag can replace the
            // pick.
            limit = d;
        }
    }
}

SKY_CLASS_NAMED(AILook, "AILook", r) {
    r.field("TargetTag", &AILook::TargetTag);
    r.field("Distance", &AILook::Distance);
    r.field("WeaponController", &AILook::WeaponController);
    r.field("indexWeapon", &AILook::indexWeapon);
    r.field("timeAIattack", &AILook::timeAIattack);
    r.property("target", &AILook::getTarget, &AILook::setTarget);
}

} // namespace Aerokit::Weapons::AI
