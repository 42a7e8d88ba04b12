#pragma once
// Animator parameters by name (bool, trigger, int, float), set by game code and read by
// game code and the renderer. No clips or skeletons: an optional procedural pose turns
// child limbs from the parameters, enough for low-poly figures.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/scene/behaviour.h"

namespace sky {

class Animator : public Behaviour {
public:
    // "" = none; "wave": children "ArmL"/"ArmR" swing up and wave while the bool
    // `poseParameter` is true and hang while it is false; "walk": arms and "LegL"/"LegR"
    // swing by the float `poseParameter` (speed).
    std::string pose;
    std::string poseParameter = "Pick";
    float poseSpeed = 1;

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

    void update() override;

    // Scene bindings: a button or tween completion may set a trigger by name.
    void SetTrigger(const std::string& name) { setTrigger(name); }

private:
    struct Param {
        enum Kind { Bool, Trigger, Int, Float } kind = Bool;
        float value = 0;
    };
    Param* find(std::string_view name);
    const Param* find(std::string_view name) const;
    Param& slot(std::string_view name, Param::Kind kind);
    std::unordered_map<std::string, Param> params_;
    float phase_ = 0;
};

}  // namespace sky
