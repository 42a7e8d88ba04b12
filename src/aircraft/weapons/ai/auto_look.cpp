// SPDX-License-Identifier: MIT
#include "aircraft/weapons/ai/auto_look.h"

#include "aircraft/weapons/mouse_look.h"
#include "aircraft/weapons/tagged_objects.h"
#include "platform/engine.h"

namespace Aerokit::Weapons::AI {

using sky::Vec3;

// Turns a head towards a target and hands control between this and the mouse. Switching automatic
// mode on disables the listed MouseLook components, and switching it off enables them, so the two
// do not turn the head together. While on, each update either follows the current target or eases
// the head back and searches the tagged objects.
void AutoLook::isAuto(bool value) {
    isAuto_ = value;
    for (auto& m : MouseComponent)
        if (m) m->setEnabled(!value);
}

void AutoLook::LookProcessing() {
    if (!isAuto_ || !HeadBase) return;
    sky::Engine& e = engine();
    const float t = e.time().time;
    // Capped at 1 so a long frame cannot overshoot; with Smooth at 3, a 0.02 s frame covers 0.06
    // of the turn.
    const float f = sky::math::clamp01(e.time().deltaTime * Smooth);
    sky::Transform& head = HeadBase->transform();
    if (target) {
        Vec3 to = target->transform().position() - head.position();
        if (glm::length(to) > 1e-6f)
            head.setRotation(
                sky::math::blendRotation(head.rotation(), sky::math::lookRotation(glm::normalize(to)), f));
        // Dropping the target after three seconds lets the next update search again.
        if (t > timeAIattack + 3) target.reset();
        return;
    }
    // With no target the head drifts back to its neutral local rotation.
    head.setLocalRotation(glm::slerp(head.localRotation(), sky::Quat(1, 0, 0, 0), f));
    const Vec3 me = transform().position();
    const Vec3 fwd = transform().forward();
    for (const std::string& tag : TargetTag) {
        const auto& objs = taggedObjects(e, tag);
        if (objs.empty()) continue;
        float limit = Distance;
        for (sky::SceneObject* o : objs) {
            if (o->destroyed()) continue;
            Vec3 p = o->transform().position();
            float d = sky::math::distance(p, me);
            // The cone is measured from this object's position and forward, not from HeadBase. On
            // equal distance the earlier object stays.
            if (!(d < limit) || directionCosine(fwd, me, p) < AimDirection) continue;
            target = o;
            timeAIattack = t;
            limit = d;
        }
    }
}

SKY_CLASS_NAMED(AutoLook, "AutoLook", r) {
    using A = AutoLook;
    r.field("HeadBase", &A::HeadBase);
    r.field("TargetTag", &A::TargetTag);
    r.field("Distance", &A::Distance);
    r.field("Smooth", &A::Smooth);
    r.field("AimDirection", &A::AimDirection);
    r.field("MouseComponent", &A::MouseComponent);
    r.field("target", &A::target);
    r.field("timeAIattack", &A::timeAIattack);
    r.property("isAuto", &A::getAuto, &A::setAuto);
}

} // namespace Aerokit::Weapons::AI
