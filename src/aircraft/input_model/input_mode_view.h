// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "aircraft/input_model/input_controller.h"

// Shows the on-screen controls exactly while the input is in the mobile mode (hidden,
// they let go of the axes they own, so keys and gamepads steer again) and lets a key
// switch the mode for players at a keyboard.
class InputModeView : public sky::Behaviour {
  public:
    sky::Ref<Aerokit::InputModel::InputController> InputController;
    sky::Ref<sky::SceneObject> mobileControls;
    sky::Ref<sky::SceneObject> keyboardHelp;
    std::string switchKey = "ControlsMode";

    void start() override;
    void update() override;

  private:
    void show();
    void applySetting();
    int applied_ = -1; // the touch overlay setting last applied: -1 auto, 0 off, 1 on
};
