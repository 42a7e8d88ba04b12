// SPDX-License-Identifier: MIT
#include "aircraft/input_model/input_mode_view.h"

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"

void InputModeView::start() {
    if (!InputController) InputController = Aerokit::InputModel::InputController::runtime(world());
    applySetting();
    show();
}

// "/ui/touchOverlay": "on" keeps the on-screen controls up, "off" keeps them away,
// "auto" leaves the choice to the player (the controls button, or the switch key).
void InputModeView::applySetting() {
    const sky::Settings& s = engine().settings();
    // Here -1 means no forced mode, so "auto" and other values leave the mode as it is.
    int want = s.is("ui", "touchOverlay", "on") ? 1 : s.is("ui", "touchOverlay", "off") ? 0 : -1;
    if (want == applied_) return;
    applied_ = want;
    // ChangeCotroller can only flip the mode, so it must be called only when the mode differs from
    // the wanted one.
    if (want >= 0 && InputController && InputController->isMobile != (want == 1))
        InputController->ChangeCotroller();
}

void InputModeView::update() {
    if (!InputController) return;
    applySetting();
    // A binding name ("ControlsMode", the player's choice of key) or an SDL key name.
    sky::Input& in = engine().input();
    if (!switchKey.empty() &&
        (in.hasBinding(switchKey) ? in.getButtonDown(switchKey) : in.getKeyDown(switchKey)))
        InputController->ChangeCotroller();
    show();
}

void InputModeView::show() {
    bool mobile = InputController && InputController->isMobile;
    if (mobileControls && mobileControls->activeSelf() != mobile) mobileControls->setActive(mobile);
    // The help is the inverse of the touch controls; comparing first avoids a setActive call on
    // frames without a change.
    if (keyboardHelp && keyboardHelp->activeSelf() == mobile) keyboardHelp->setActive(!mobile);
}

SKY_CLASS(InputModeView, r) {
    r.field("InputController", &InputModeView::InputController);
    r.field("mobileControls", &InputModeView::mobileControls);
    r.field("keyboardHelp", &InputModeView::keyboardHelp);
    r.field("switchKey", &InputModeView::switchKey);
}
