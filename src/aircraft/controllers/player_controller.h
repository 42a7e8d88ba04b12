// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/controllers/adventure_behaviour.h"
#include "aircraft/input_model/input_controller.h"
#include "aircraft/physics_model/player_physics_model.h"

namespace Aerokit::Controllers {

// Wires the input to a physics model and drives the model every physics step.
class PlayerController : public AdventureBehaviour {
  public:
    sky::Ref<::Aerokit::InputModel::InputController> InputController;
    // In the editor a template; after Initialize the controller's own copy.
    sky::Ref<::Aerokit::PhysicsModel::PlayerPhysicsModel> PhysicsModel;

    virtual void Initialize();
    virtual void Processing();
    virtual void OnKeyPressed(const ActionList& actions);
    void OnDestroyObject() override;

    void start() override { Initialize(); }
    void fixedUpdate() override { Processing(); }

  protected:
    // Logs a model failure (bad settings) once instead of every step.
    void reportFailure(const std::exception& e);

  private:
    sky::Ref<::Aerokit::InputModel::InputController> subscribed_;
    bool reported_ = false;
};

} // namespace Aerokit::Controllers
