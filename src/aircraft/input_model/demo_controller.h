// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/input_model/input_controller.h"
#include "platform/scene/behaviour.h"

// Shows or hides the help panel of the active control mode.
class DemoController : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> keyboardInfo;
    sky::Ref<sky::SceneObject> mobileInfo;
    sky::Ref<sky::SceneObject> ButtonText;
    sky::Ref<Aerokit::InputModel::InputController> InputController;
    bool activate = false;

    void ViewInfo();
    void SetVisible(bool isActivate);

    void start() override;
};
