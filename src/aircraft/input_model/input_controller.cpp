// SPDX-License-Identifier: MIT
#include "aircraft/input_model/input_controller.h"

#include "platform/engine.h"
#include "platform/log/log.h"

namespace Aerokit::InputModel {

// Carries the model's actions to the subscribers of AcionPressed. The first controller to awake
// takes the world's slot and hands its isMobile flag to the model; after that each physics step
// polls the model and passes the list on, or an empty one while holding answers true. The slot is
// returned by reference so that it can be set and cleared.
InputController*& InputController::runtime(sky::World& world) {
    return world.slot<InputController>();
}

void InputController::awake() {
    if (!runtime(world())) runtime(world()) = this;
    ChangeControllers(isMobile);
}

void InputController::onDestroy() {
    // A controller that never got the slot must not clear another's.
    if (runtime(world()) == this) runtime(world()) = nullptr;
    AcionPressed.clear();
}

void InputController::ChangeControllers(bool isSetMobile) {
    isMobile = isSetMobile;
    if (InputModel) InputModel->SetModelType(isSetMobile ? InputModelType::Mobile : InputModelType::Keyboard);
}

void InputController::ChangeCotroller() {
    ChangeControllers(!isMobile);
}

void InputController::fixedUpdate() {
    if (!InputModel) {
        // Logged once, not at every physics step.
        if (!warnedNoModel_)
            engine().log().error("InputController on \"" + sceneObject().path() + "\" has no InputModel");
        warnedNoModel_ = true;
        return;
    }
    static const ActionList nothing;
    // While held, the model is not polled at all. Both choices are const lists that outlive the
    // call, so nothing is copied.
    const ActionList& list = holding && holding() ? nothing : InputModel->ProcessingInput();
    if (!AcionPressed.empty()) AcionPressed(list);
}

SKY_CLASS_NAMED(InputController, "InputController", r) {
    r.field("InputModel", &InputController::InputModel);
    r.field("isMobile", &InputController::isMobile);
    r.op("ChangeControllers", &InputController::ChangeControllers);
    r.op("ChangeCotroller", &InputController::ChangeCotroller);
}

} // namespace Aerokit::InputModel
