#include "platform/animation/animator.h"

#include <cmath>

#include "platform/engine.h"

namespace sky {

SKY_CLASS(Animator, r) {
    r.field("pose", &Animator::pose);
    r.field("poseParameter", &Animator::poseParameter);
    r.field("poseSpeed", &Animator::poseSpeed);
    r.op("SetTrigger", &Animator::SetTrigger);
}

Animator::Param* Animator::find(std::string_view name) {
    auto it = params_.find(std::string(name));
    return it == params_.end() ? nullptr : &it->second;
}
const Animator::Param* Animator::find(std::string_view name) const {
    auto it = params_.find(std::string(name));
    return it == params_.end() ? nullptr : &it->second;
}
Animator::Param& Animator::slot(std::string_view name, Param::Kind kind) {
    Param& p = params_[std::string(name)];
    p.kind = kind;
    return p;
}

void Animator::setBool(std::string_view name, bool v) { slot(name, Param::Bool).value = v ? 1.f : 0.f; }
bool Animator::getBool(std::string_view name) const {
    const Param* p = find(name);
    return p && p->value != 0;
}
void Animator::setInteger(std::string_view name, int v) { slot(name, Param::Int).value = static_cast<float>(v); }
int Animator::getInteger(std::string_view name) const {
    const Param* p = find(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(std::string_view name, float v) { slot(name, Param::Float).value = v; }
float Animator::getFloat(std::string_view name) const {
    const Param* p = find(name);
    return p ? p->value : 0.f;
}
void Animator::setTrigger(std::string_view name) { slot(name, Param::Trigger).value = 1; }
void Animator::resetTrigger(std::string_view name) {
    if (Param* p = find(name)) p->value = 0;
}
bool Animator::getTrigger(std::string_view name) const { return getBool(name); }
bool Animator::consumeTrigger(std::string_view name) {
    Param* p = find(name);
    if (!p || p->value == 0) return false;
    p->value = 0;
    return true;
}
bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

void Animator::update() {
    if (pose.empty()) return;
    auto limb = [&](const char* n) -> Transform* { return transform().find(n); };
    phase_ += engine().time().deltaTime * poseSpeed;
    if (pose == "wave") {
        const bool up = getBool(poseParameter);
        const float swing = up ? 150.f + 25.f * std::sin(phase_ * 9.f) : 8.f * std::sin(phase_ * 2.f);
        if (Transform* a = limb("ArmL")) a->setLocalEulerAngles({0, 0, -swing});
        if (Transform* a = limb("ArmR")) a->setLocalEulerAngles({0, 0, swing});
    } else if (pose == "walk") {
        const float speed = getFloat(poseParameter);
        const float s = std::sin(phase_ * (2.f + 6.f * std::min(speed, 1.f))) * 35.f * std::min(speed, 1.f);
        if (Transform* a = limb("ArmL")) a->setLocalEulerAngles({s, 0, 0});
        if (Transform* a = limb("ArmR")) a->setLocalEulerAngles({-s, 0, 0});
        if (Transform* a = limb("LegL")) a->setLocalEulerAngles({-s, 0, 0});
        if (Transform* a = limb("LegR")) a->setLocalEulerAngles({s, 0, 0});
    }
}

}  // namespace sky
