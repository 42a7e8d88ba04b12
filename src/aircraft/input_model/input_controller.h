#pragma once
#include "aircraft/input_model/input_model.h"
#include "aircraft/multicast.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::InputModel {

// Polls the input model once per physics step and hands the list to its subscribers.
class InputController : public sky::Behaviour {
  public:
    // The scene's controller; cleared when it is destroyed, so the next scene's
    // controller takes the slot.
    static InputController* runtime;

    sky::Ref<::Aerokit::InputModel::InputModel> InputModel;
    bool isMobile = false;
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
