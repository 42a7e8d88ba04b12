// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/controllers/dust_air_controller.h"
#include "aircraft/controllers/exhaust_controller.h"
#include "aircraft/controllers/helicopter_sound_controller.h"
#include "aircraft/controllers/player_controller.h"
#include "aircraft/controllers/rotor_controller.h"
#include "aircraft/physics_model/action_model.h"

namespace Aerokit::Controllers {

class UIGameController;

class HelicopterPlayerController : public PlayerController {
  public:
    sky::Ref<::Aerokit::Controllers::DustAirController> DustAirController;
    sky::Ref<::Aerokit::Controllers::ExhaustController> ExhaustController;
    sky::Ref<HelicopterSoundController> HelicopterSound;
    sky::Ref<RotorController> MainRotorController;
    sky::Ref<RotorController> SubRotorController;
    // The weapon controller of the combat kit: it takes the same action lists.
    sky::Ref<::Aerokit::PhysicsModel::ActionModel> WeaponController;

    void Initialize() override;
    void Processing() override;
    void OnKeyPressed(const ActionList& actions) override;
    void Visualize();

  private:
    void telemetry(UIGameController& hud, float toGround, float engineForce, float upForce, float height);
    // The numbers last written, so a text is only rewritten when its number changes.
    const UIGameController* telemetryHud_ = nullptr;
    long long shown_[4] = {0, 0, 0, 0};
};

// The integer the telemetry shows for a value: truncated towards zero.
long long telemetryNumber(float v);

} // namespace Aerokit::Controllers
