// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/input_model/input_model.h"
#include <functional>

#include "aircraft/multicast.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::InputModel {

// Polls the input model once per physics step and hands the list to its subscribers.
class InputController : public sky::Behaviour {
  public:
    // The scene's controller; cleared when it is destroyed, so the next scene's
    // controller takes the slot.
    // One slot per world.
    static InputController*& runtime(sky::World& world);

    sky::Ref<::Aerokit::InputModel::InputModel> InputModel;
    bool isMobile = false;
    // While this answers true, each step hands out an empty list: the game holds the pilot
    // (a pause, an offer on screen, a level that has ended), so no key flies or fires
    // meanwhile. It is asked at each step, so a pause that comes in the frame's input
    // already holds the physics steps of that frame.
    std::function<bool()> holding;
    Multicast<const ActionList&> AcionPressed;

    void ChangeControllers(bool isSetMobile);
    void ChangeCotroller();

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;

  private:
    bool warnedNoModel_ = false;
};

} // namespace Aerokit::InputModel
