// SPDX-License-Identifier: MIT
#pragma once
// Pins a character's hands and feet to target points through its animator's IK pass.
#include "platform/scene/behaviour.h"

namespace sky {
// Declares the limb pinning behaviour, its four target points and the codec that lets those points
// be stored as one field. The codec resolves each limb by name when reading and passes it through
// the remapping when copying. A limb added to the struct has to be added to get, set and copy as
// well, or it is lost on one of those paths.
class Animator;
}

namespace skylift {

// Each point may be empty; the IK pass then sets no goal for that limb.
struct IKPointsClass {
    sky::Ref<sky::SceneObject> rightHand, leftHand, rightFoot, leftFoot;
};

class AssignIk : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> player;
    // Not a registered field: bind fills it from `player`.
    sky::Ref<sky::Animator> animator;
    // While false, the IK pass clears the right hand's weights and sets no goals.
    bool ikActive = false;
    IKPointsClass IKPoints;
    sky::Ref<sky::SceneObject> eventPoint;
    // The local position and rotation `player` had when bind last ran.
    sky::Vec3 myPosition{0};
    sky::Quat myRotation{1, 0, 0, 0};

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onAnimatorIk(int layer) override;

  private:
    // Does nothing without a `player`, so an early call from awake does no harm.
    void bind();
};

} // namespace skylift

namespace sky {
// Written as {"rightHand": path, "leftHand": path, "rightFoot": path, "leftFoot": path}.
template <> struct Codec<skylift::IKPointsClass> {
    static constexpr bool ref = true;
    static Json get(const skylift::IKPointsClass& v) {
        return {{"rightHand", Codec<Ref<SceneObject>>::get(v.rightHand)},
                {"leftHand", Codec<Ref<SceneObject>>::get(v.leftHand)},
                {"rightFoot", Codec<Ref<SceneObject>>::get(v.rightFoot)},
                {"leftFoot", Codec<Ref<SceneObject>>::get(v.leftFoot)}};
    }
    // Only the limbs named in the object are written: {"leftHand": path} leaves the other three as
    // they were.
    static void set(skylift::IKPointsClass& v, const Json& j, RefResolver* res) {
        if (!j.is_object())
            throw FieldError("expected an object of rightHand, leftHand, rightFoot, leftFoot");
        for (auto& [k, val] : j.items()) {
            Ref<SceneObject>* slot = k == "rightHand"   ? &v.rightHand
                                     : k == "leftHand"  ? &v.leftHand
                                     : k == "rightFoot" ? &v.rightFoot
                                     : k == "leftFoot"  ? &v.leftFoot
                                                        : nullptr;
            // A misspelt limb is refused rather than ignored. Limbs read before it have already
            // been written by then.
            if (!slot) throw FieldError("unknown limb \"" + k + "\"");
            Codec<Ref<SceneObject>>::set(*slot, val, res);
        }
    }
    // Each reference goes through m, so that a copy can point at its own objects instead of the
    // source's.
    static void copy(const skylift::IKPointsClass& s, skylift::IKPointsClass& d, const RemapFn& m) {
        Codec<Ref<SceneObject>>::copy(s.rightHand, d.rightHand, m);
        Codec<Ref<SceneObject>>::copy(s.leftHand, d.leftHand, m);
        Codec<Ref<SceneObject>>::copy(s.rightFoot, d.rightFoot, m);
        Codec<Ref<SceneObject>>::copy(s.leftFoot, d.leftFoot, m);
    }
};
} // namespace sky
