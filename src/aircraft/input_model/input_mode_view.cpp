#include "aircraft/input_model/input_mode_view.h"

#include "platform/engine.h"
#include "platform/input/input.h"

void InputModeView::start() {
    if (!InputController) InputController = Aerokit::InputModel::InputController::runtime;
    show();
}

void InputModeView::update() {
    if (!InputController) return;
    if (!switchKey.empty() && engine().input().getKeyDown(switchKey)) InputController->ChangeCotroller();
    show();
}

void InputModeView::show() {
    bool mobile = InputController && InputController->isMobile;
    if (mobileControls && mobileControls->activeSelf() != mobile) mobileControls->setActive(mobile);
    if (keyboardHelp && keyboardHelp->activeSelf() == mobile) keyboardHelp->setActive(!mobile);
}

SKY_CLASS(InputModeView, r) {
    r.field("InputController", &InputModeView::InputController);
    r.field("mobileControls", &InputModeView::mobileControls);
    r.field("keyboardHelp", &InputModeView::keyboardHelp);
    r.field("switchKey", &InputModeView::switchKey);
}
