// SPDX-License-Identifier: MIT
#include "aircraft/input_model/demo_controller.h"

#include "platform/ui/object_text.h"

// Drives the help button: ViewInfo flips the activate flag through SetVisible, which shows or
// hides one of two panels and relabels the button. Both panels are hidden at start.
void DemoController::start() {
    if (keyboardInfo) keyboardInfo->setActive(false);
    if (mobileInfo) mobileInfo->setActive(false);
}

void DemoController::ViewInfo() {
    SetVisible(!activate);
}

void DemoController::SetVisible(bool isActivate) {
    activate = isActivate;
    // Without an InputController the keyboard panel is used.
    bool mobile = InputController && InputController->isMobile;
    sky::SceneObject* panel = mobile ? mobileInfo.get() : keyboardInfo.get();
    if (panel) panel->setActive(isActivate);
    // The label names what the next press will do, not the present state.
    sky::setObjectText(ButtonText.get(), isActivate ? "CLOSE" : "SHOW");
}

SKY_CLASS(DemoController, r) {
    r.field("keyboardInfo", &DemoController::keyboardInfo);
    r.field("mobileInfo", &DemoController::mobileInfo);
    r.field("ButtonText", &DemoController::ButtonText);
    r.field("InputController", &DemoController::InputController);
    r.field("activate", &DemoController::activate);
    r.op("ViewInfo", &DemoController::ViewInfo);
    r.op("SetVisible", &DemoController::SetVisible);
}
