// SPDX-License-Identifier: MIT
#include "aircraft/controllers/player_controller.h"

#include "platform/engine.h"
#include "platform/log/log.h"

namespace Aerokit::Controllers {

using ::Aerokit::PhysicsModel::PlayerPhysicsModel;

// Connects an input controller's action lists to a physics model. Initialize, run from start(),
// subscribes to the input and then settles which model the player uses; fixedUpdate() steps that
// model through Processing, while input events reach it through OnKeyPressed. Exceptions from
// either path end in reportFailure, and destruction drops the subscription.
void PlayerController::Initialize() {
    if (!InputController) InputController = ::Aerokit::InputModel::InputController::runtime(world());
    if (InputController) {
        InputController->AcionPressed.add(this, [this](const ActionList& list) { OnKeyPressed(list); });
        // Remembers where the callback was added, so the removal still reaches that object if the
        // public InputController field is changed later.
        subscribed_ = InputController;
    } else {
        engine().log().error("PlayerController on \"" + sceneObject().path() +
                             "\": no InputController in the scene");
    }
    if (PlayerPhysicsModel* proto = PhysicsModel.get()) {
        // A model on the player itself is used as it is: copying it would copy the player.
        if (&proto->sceneObject() != &sceneObject()) {
            sky::SceneObject& copy = engine().instantiate(proto->sceneObject(), &sceneObject());
            copy.setName("PhysicsModel");
            copy.setActive(true);
            // From here on steps and input go to the copy, leaving the template's own state alone.
            PhysicsModel = copy.getBehaviour<PlayerPhysicsModel>();
        }
    }
}

void PlayerController::Processing() {
    if (!PhysicsModel) return;
    try {
        PhysicsModel->ProcessingPhysics();
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void PlayerController::OnKeyPressed(const ActionList& actions) {
    if (!PhysicsModel) return;
    try {
        PhysicsModel->ApplyPhysicActions(actions);
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void PlayerController::OnDestroyObject() {
    AdventureBehaviour::OnDestroyObject();
    if (subscribed_) subscribed_->AcionPressed.remove(this);
    subscribed_.reset();
}

void PlayerController::reportFailure(const std::exception& e) {
    // One flag serves both callers: after a failed step, a later failure from input is not logged
    // either.
    if (reported_) return;
    reported_ = true;
    engine().log().error(std::string(e.what()) + " (physics settings of \"" + sceneObject().path() + "\")");
}

SKY_CLASS_NAMED(PlayerController, "PlayerController", r) {
    r.base<AdventureBehaviour>();
    r.field("InputController", &PlayerController::InputController);
    r.field("PhysicsModel", &PlayerController::PhysicsModel);
}

} // namespace Aerokit::Controllers
