// SPDX-License-Identifier: MIT
#pragma once
// Animator parameters by name (bool, trigger, int, float), set by game code and read by
// game code and the renderer. No clips or skeletons: a procedural pose turns child limbs
// from the parameters, enough for low-poly figures, and an IK pass bends two-bone limbs
// towards goals that behaviours set.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/child_lookup.h"

namespace sky {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

class Animator : public Behaviour {
  public:
    Animator();

    // "" = none; "wave": children "ArmL"/"ArmR" swing up and wave while the bool
    // `poseParameter` is true; while it is false "ArmR" hails over the head and "ArmL"
    // hangs (a different `poseSpeed` keeps neighbours out of step); "walk": arms and "LegL"/"LegR"
    // swing by the float `poseParameter` (speed); "character": the states below, chosen
    // from the parameters and cross-faded over `crossFade` seconds.
    std::string pose;
    std::string poseParameter = "Pick";
    float poseSpeed = 1;
    float crossFade = 0.25f;

    // The states of the "character" pose, by priority: "Shoot" (fired by the trigger of
    // that name, a short recoil that falls back to aiming), "GunPlay" (bool: aiming),
    // "Run" (bool), "Pick" (bool: waving), else idle.
    enum class State { Idle, Pick, Run, GunPlay, Shoot };
    static const char* stateName(State s);
    State state() const { return state_; }
    // 0 just after a change of state, 1 once the cross-fade into it is over.
    float stateBlend() const;

    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int v);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    // A trigger stays set until a reader consumes it (or resetTrigger).
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name) const;
    bool consumeTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;

    // IK goals: weights 0..1 blend the posed limb towards the goal. They keep their
    // values from frame to frame until set again. A goal that has a weight starts each
    // IK pass where the pose put its hand or foot; one without keeps the place it last had.
    void setIKPositionWeight(AvatarIKGoal g, float w);
    void setIKRotationWeight(AvatarIKGoal g, float w);
    void setIKPosition(AvatarIKGoal g, Vec3 p);
    void setIKRotation(AvatarIKGoal g, Quat q);
    float getIKPositionWeight(AvatarIKGoal g) const { return goals_[idx(g)].posWeight; }
    float getIKRotationWeight(AvatarIKGoal g) const { return goals_[idx(g)].rotWeight; }
    Vec3 getIKPosition(AvatarIKGoal g) const { return goals_[idx(g)].position; }
    Quat getIKRotation(AvatarIKGoal g) const { return goals_[idx(g)].rotation; }
    // Behaviours on other objects that drive this character's goals; the IK pass calls
    // them after the behaviours of the animator's own object.
    void addIkListener(Behaviour& b);
    void removeIkListener(Behaviour& b);

    void awake() override;
    void update() override;

    // Scene bindings: a button or tween completion may set a trigger by name.
    void SetTrigger(const std::string& name) { setTrigger(name); }

    static constexpr float kShootSeconds = 0.3f;

  private:
    struct Param {
        enum Kind { Bool, Trigger, Int, Float } kind = Bool;
        float value = 0;
    };
    struct Goal {
        float posWeight = 0, rotWeight = 0;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    // Local Euler angles of the posed limbs, in kLimbs order.
    static constexpr int kLimbCount = 8;
    struct Pose {
        Vec3 limb[kLimbCount];
    };
    static int idx(AvatarIKGoal g) { return static_cast<int>(g); }
    Param* find(std::string_view name);
    const Param* find(std::string_view name) const;
    Param& slot(std::string_view name, Param::Kind kind);
    void characterPose(float dt);
    Pose statePose(State s) const;
    void applyPose(const Pose& p);
    void ikPass();
    void solveLimb(AvatarIKGoal g);
    Transform* limb(int i) { return limbs_[i].get(transform()); }

    std::unordered_map<std::string, Param, StringHash, std::equal_to<>> params_;
    float phase_ = 0;
    State state_ = State::Idle;
    float stateTime_ = 1e9f;
    float shootLeft_ = 0;
    Pose from_{}, current_{};
    Goal goals_[4];
    unsigned placed_ = 0; // goals given a place (bits 0-3) or a rotation (bits 4-7) this pass
    std::vector<Ref<Behaviour>> ikListeners_;
    // Found once, not searched for every frame: the posed limbs and the hands and feet.
    ChildLookup limbs_[kLimbCount];
    ChildLookup ends_[4];
};

} // namespace sky
