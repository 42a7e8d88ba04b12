// SPDX-License-Identifier: MIT
#include "platform/animation/animator.h"

#include <cmath>

#include "platform/scene/world.h"

namespace sky {

SKY_CLASS(Animator, r) {
    r.field("pose", &Animator::pose);
    r.field("poseParameter", &Animator::poseParameter);
    r.field("poseSpeed", &Animator::poseSpeed);
    r.field("crossFade", &Animator::crossFade);
    r.op("SetTrigger", &Animator::SetTrigger);
}

namespace {

// The limbs a "character" pose turns, by path from the animator's object. A limb that a
// figure lacks is skipped.
constexpr const char* kLimbs[] = {"ArmL", "ArmR", "ArmL/ForearmL", "ArmR/ForearmR",
                                  "LegL", "LegR", "LegL/ShinL",    "LegR/ShinR"};
enum { ArmL, ArmR, ForearmL, ForearmR, LegL, LegR, ShinL, ShinR };

// Each goal's chain: upper bone, lower bone (both in kLimbs), end (the hand or foot). A
// limb of one bone (no lower part) is aimed straight at its goal.
struct Chain {
    int upper;
    int lower;
    const char* end;
    Vec3 bendHint; // the way the middle joint bends, in the animator's frame
};
constexpr Chain kChains[4] = {
    {LegL, ShinL, "LegL/ShinL/FootL", {0, 0, 1}},
    {LegR, ShinR, "LegR/ShinR/FootR", {0, 0, 1}},
    {ArmL, ForearmL, "ArmL/ForearmL/HandL", {0, 0, -1}},
    {ArmR, ForearmR, "ArmR/ForearmR/HandR", {0, 0, -1}},
};

// Bones hang along their own -y.
constexpr Vec3 kBoneAxis(0, -1, 0);

// A bone of a limb with its parent's world matrix and rotation, taken once for the chain:
// asking the bone itself walks the whole hierarchy above the figure for every question.
struct BonePose {
    Transform* bone = nullptr;
    Mat4 parentMatrix{1};
    Quat parentRotation{1, 0, 0, 0};

    Mat4 matrix() const {
        return parentMatrix *
               (glm::translate(Mat4(1), bone->localPosition()) * glm::mat4_cast(bone->localRotation()) *
                glm::scale(Mat4(1), bone->localScale()));
    }
    Quat rotation() const { return parentRotation * bone->localRotation(); }
    Vec3 position() const { return Vec3(parentMatrix * Vec4(bone->localPosition(), 1)); }
    void setRotation(Quat world) const {
        bone->setLocalRotation(glm::normalize(glm::inverse(parentRotation) * world));
    }
};

BonePose poseOf(Transform& bone) {
    const Transform* parent = bone.parent();
    return {&bone, parent ? parent->localToWorld() : Mat4(1), parent ? parent->rotation() : Quat(1, 0, 0, 0)};
}

// The pose of `bone` below `parent` as it stands now; a bone that hangs elsewhere asks its own.
BonePose childPose(const BonePose& parent, Transform& bone) {
    if (bone.parent() != parent.bone) return poseOf(bone);
    return {&bone, parent.matrix(), parent.rotation()};
}

// Turns the bone (in world space, keeping its parent) so that its axis points along `dir`,
// blended by `w`.
void aimBone(const BonePose& bone, Vec3 dir, float w) {
    if (w <= 0 || glm::length(dir) < 1e-6f) return;
    Quat world = bone.rotation();
    Vec3 now = world * kBoneAxis;
    Quat turn = glm::rotation(glm::normalize(now), glm::normalize(dir));
    Quat target = turn * world;
    bone.setRotation(w >= 1 ? target : glm::slerp(world, target, w));
}

} // namespace

Animator::Animator() {
    for (int i = 0; i < kLimbCount; ++i)
        limbs_[i] = ChildLookup(kLimbs[i]);
    for (int i = 0; i < 4; ++i)
        ends_[i] = ChildLookup(kChains[i].end);
}

const char* Animator::stateName(State s) {
    switch (s) {
    case State::Idle:
        return "Idle";
    case State::Pick:
        return "Pick";
    case State::Run:
        return "Run";
    case State::GunPlay:
        return "GunPlay";
    case State::Shoot:
        return "Shoot";
    }
    return "Idle";
}

float Animator::stateBlend() const {
    return crossFade <= 0 ? 1.f : math::clamp01(stateTime_ / crossFade);
}

Animator::Param* Animator::find(std::string_view name) {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}
const Animator::Param* Animator::find(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}
Animator::Param& Animator::slot(std::string_view name, Param::Kind kind) {
    auto it = params_.find(name);
    Param& p = it != params_.end() ? it->second : params_[std::string(name)];
    p.kind = kind;
    return p;
}

void Animator::setBool(std::string_view name, bool v) {
    slot(name, Param::Bool).value = v ? 1.f : 0.f;
}
bool Animator::getBool(std::string_view name) const {
    const Param* p = find(name);
    return p && p->value != 0;
}
void Animator::setInteger(std::string_view name, int v) {
    slot(name, Param::Int).value = static_cast<float>(v);
}
int Animator::getInteger(std::string_view name) const {
    const Param* p = find(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(std::string_view name, float v) {
    slot(name, Param::Float).value = v;
}
float Animator::getFloat(std::string_view name) const {
    const Param* p = find(name);
    return p ? p->value : 0.f;
}
void Animator::setTrigger(std::string_view name) {
    slot(name, Param::Trigger).value = 1;
}
void Animator::resetTrigger(std::string_view name) {
    if (Param* p = find(name)) p->value = 0;
}
bool Animator::getTrigger(std::string_view name) const {
    return getBool(name);
}
bool Animator::consumeTrigger(std::string_view name) {
    Param* p = find(name);
    if (!p || p->value == 0) return false;
    p->value = 0;
    return true;
}
bool Animator::hasParameter(std::string_view name) const {
    return find(name) != nullptr;
}

void Animator::setIKPositionWeight(AvatarIKGoal g, float w) {
    goals_[idx(g)].posWeight = math::clamp01(w);
}
void Animator::setIKRotationWeight(AvatarIKGoal g, float w) {
    goals_[idx(g)].rotWeight = math::clamp01(w);
}
void Animator::setIKPosition(AvatarIKGoal g, Vec3 p) {
    goals_[idx(g)].position = p;
    placed_ |= 1u << idx(g);
}
void Animator::setIKRotation(AvatarIKGoal g, Quat q) {
    goals_[idx(g)].rotation = q;
    placed_ |= 16u << idx(g);
}

void Animator::addIkListener(Behaviour& b) {
    for (auto& l : ikListeners_)
        if (l.get() == &b) return;
    ikListeners_.emplace_back(&b);
}
void Animator::removeIkListener(Behaviour& b) {
    std::erase_if(ikListeners_, [&](const Ref<Behaviour>& l) { return !l || l.get() == &b; });
}

void Animator::awake() {
    // The parameters the character states read exist from the start, so that setting
    // them in a frame does not grow the table.
    if (pose == "character")
        for (const char* n : {"Pick", "Run", "GunPlay"})
            slot(n, Param::Bool);
    if (pose == "character") slot("Shoot", Param::Trigger);
    ikListeners_.reserve(2);
}

void Animator::update() {
    const float dt = world().time().deltaTime;
    if (!pose.empty()) {
        phase_ += dt * poseSpeed;
        if (pose == "wave") {
            // Lifted, both arms wave over the head; waiting, one arm hails the craft.
            const bool up = getBool(poseParameter);
            const float both = 150.f + 25.f * std::sin(phase_ * 9.f);
            const float hail = 155.f + 25.f * std::sin(phase_ * 6.f);
            const float rest = 6.f + 4.f * std::sin(phase_ * 2.f);
            if (Transform* a = limb(ArmL)) a->setLocalEulerAngles({0, 0, up ? -both : -rest});
            if (Transform* a = limb(ArmR)) a->setLocalEulerAngles({0, 0, up ? both : hail});
        } else if (pose == "walk") {
            const float speed = getFloat(poseParameter);
            const float s =
                std::sin(phase_ * (2.f + 6.f * std::min(speed, 1.f))) * 35.f * std::min(speed, 1.f);
            if (Transform* a = limb(ArmL)) a->setLocalEulerAngles({s, 0, 0});
            if (Transform* a = limb(ArmR)) a->setLocalEulerAngles({-s, 0, 0});
            if (Transform* a = limb(LegL)) a->setLocalEulerAngles({-s, 0, 0});
            if (Transform* a = limb(LegR)) a->setLocalEulerAngles({s, 0, 0});
        } else if (pose == "character") {
            characterPose(dt);
        }
    }
    ikPass();
}

void Animator::characterPose(float dt) {
    if (consumeTrigger("Shoot")) shootLeft_ = kShootSeconds;
    shootLeft_ = std::max(0.f, shootLeft_ - dt);
    State want = shootLeft_ > 0       ? State::Shoot
                 : getBool("GunPlay") ? State::GunPlay
                 : getBool("Run")     ? State::Run
                 : getBool("Pick")    ? State::Pick
                                      : State::Idle;
    if (want != state_) {
        // The new state fades in from wherever the limbs are now, so a change in the
        // middle of a fade does not jump.
        from_ = current_;
        state_ = want;
        stateTime_ = 0;
    }
    stateTime_ += dt;
    const Pose target = statePose(state_);
    const float t = stateBlend();
    for (int i = 0; i < kLimbCount; ++i)
        current_.limb[i] = glm::mix(from_.limb[i], target.limb[i], t);
    applyPose(current_);
}

Animator::Pose Animator::statePose(State s) const {
    Pose p{};
    const float ph = phase_;
    switch (s) {
    case State::Idle: {
        const float sway = 4.f * std::sin(ph * 2.f);
        p.limb[ArmL] = {sway, 0, -6};
        p.limb[ArmR] = {-sway, 0, 6};
        break;
    }
    case State::Pick: {
        const float swing = 150.f + 25.f * std::sin(ph * 9.f);
        p.limb[ArmL] = {0, 0, -swing};
        p.limb[ArmR] = {0, 0, swing};
        break;
    }
    case State::Run: {
        const float s = std::sin(ph * 11.f) * 45.f;
        p.limb[ArmL] = {s, 0, -8};
        p.limb[ArmR] = {-s, 0, 8};
        p.limb[ForearmL] = p.limb[ForearmR] = {-70, 0, 0};
        p.limb[LegL] = {-s, 0, 0};
        p.limb[LegR] = {s, 0, 0};
        p.limb[ShinL] = {std::max(0.f, s) + 15, 0, 0};
        p.limb[ShinR] = {std::max(0.f, -s) + 15, 0, 0};
        break;
    }
    case State::GunPlay:
    case State::Shoot: {
        // Both hands forward on the gun at shoulder height; a shot kicks the arms up.
        const float kick =
            s == State::Shoot ? 18.f * std::sin(math::clamp01(shootLeft_ / kShootSeconds) * 3.14159f) : 0.f;
        p.limb[ArmR] = {-85 - kick, 0, 0};
        p.limb[ArmL] = {-75 - kick, -25, 0};
        p.limb[ForearmL] = {-20, 0, 0};
        p.limb[LegL] = {-8, 0, 0};
        p.limb[LegR] = {10, 0, 0};
        break;
    }
    }
    return p;
}

void Animator::applyPose(const Pose& p) {
    for (int i = 0; i < kLimbCount; ++i)
        if (Transform* t = limb(i)) t->setLocalEulerAngles(p.limb[i]);
}

void Animator::ikPass() {
    // Goals start each pass where the pose put the hands and feet, so that a goal given a
    // weight but no place holds the limb where it is. Most figures never reach for
    // anything: without a listener or a weighted goal the hands and feet are looked up
    // only for a goal that a behaviour of the figure weights in this pass, after it ran
    // (its callback reads the world and sets goals; it does not move the limbs).
    bool weighted = false;
    for (const Goal& g : goals_)
        weighted = weighted || g.posWeight > 0 || g.rotWeight > 0;
    const bool early = weighted || !ikListeners_.empty();
    if (early)
        for (int i = 0; i < 4; ++i)
            if (Transform* end = ends_[i].get(transform())) {
                goals_[i].position = end->position();
                goals_[i].rotation = end->rotation();
            }
    placed_ = 0;
    for (auto& b : sceneObject().behaviours())
        if (b.get() != this && b->isActiveAndEnabled()) b->onAnimatorIk(0);
    for (auto& l : ikListeners_)
        if (Behaviour* b = l.get(); b && b->isActiveAndEnabled() && &b->sceneObject() != &sceneObject())
            b->onAnimatorIk(0);
    if (!early)
        for (int i = 0; i < 4; ++i) {
            Goal& g = goals_[i];
            if (g.posWeight <= 0 && g.rotWeight <= 0) continue;
            if (Transform* end = ends_[i].get(transform())) {
                if (!(placed_ & (1u << i))) g.position = end->position();
                if (!(placed_ & (16u << i))) g.rotation = end->rotation();
            }
        }
    for (AvatarIKGoal g :
         {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand})
        solveLimb(g);
}

// Two bones of lengths a and b from the root to the goal: the law of cosines gives the
// angle at the root, and the middle joint bends towards the chain's hint.
void Animator::solveLimb(AvatarIKGoal g) {
    const Goal& goal = goals_[idx(g)];
    if (goal.posWeight <= 0 && goal.rotWeight <= 0) return;
    const Chain& c = kChains[idx(g)];
    Transform* upper = limb(c.upper);
    if (!upper) return;
    Transform* lower = limb(c.lower);
    Transform* end = ends_[idx(g)].get(transform());
    const BonePose up = poseOf(*upper);
    if (goal.posWeight > 0) {
        const Vec3 root = up.position();
        const Vec3 to = goal.position - root;
        const float d = glm::length(to);
        if (!lower) {
            aimBone(up, to, goal.posWeight);
        } else if (d > 1e-4f) {
            const BonePose low = childPose(up, *lower);
            const Vec3 elbow = low.position();
            const float a = glm::length(elbow - root);
            const float b = end ? glm::length(childPose(low, *end).position() - elbow) : a;
            const float reach = math::clamp(d, std::fabs(a - b) + 1e-3f, a + b - 1e-3f);
            const Vec3 dir = to / d;
            const Quat figure = transform().rotation();
            Vec3 hint = figure * c.bendHint;
            Vec3 bend = hint - dir * glm::dot(hint, dir);
            if (glm::length(bend) < 1e-4f) bend = figure * Vec3(1, 0, 0);
            bend = glm::normalize(bend);
            const float cosA = math::clamp((a * a + reach * reach - b * b) / (2 * a * reach), -1.f, 1.f);
            const float sinA = std::sqrt(std::max(0.f, 1 - cosA * cosA));
            const Vec3 joint = root + a * (cosA * dir + sinA * bend);
            aimBone(up, joint - root, goal.posWeight);
            const BonePose turned = childPose(up, *lower); // below the upper bone as it turned
            aimBone(turned, goal.position - turned.position(), goal.posWeight);
        }
    }
    if (goal.rotWeight > 0 && end) {
        const BonePose hand = lower ? childPose(childPose(up, *lower), *end) : childPose(up, *end);
        Quat now = hand.rotation();
        hand.setRotation(goal.rotWeight >= 1 ? goal.rotation
                                             : glm::slerp(now, goal.rotation, goal.rotWeight));
    }
}

} // namespace sky
