// SPDX-License-Identifier: MIT
#include "aircraft/controllers/helicopter_player_controller.h"

#include <cmath>
#include <limits>

#include "aircraft/controllers/ui_game_controller.h"
#include "aircraft/physics_model/helicopter_physics_model.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"

namespace Aerokit::Controllers {

using ::Aerokit::PhysicsModel::HelicopterPhysicsModel;

// Drives the craft's rotors, exhaust, sound, dust and HUD figures from its physics model.
// Initialize() gives the model the craft's transform, and Processing() runs the base step before
// Visualize() reads the model and passes its values on. HUD figures pass through
// telemetryNumber(), which drops the fraction (-3.9 becomes -3), turns NaN and infinity into 0 and
// limits the rest to what a long long can hold, as an out-of-range conversion would be undefined.
long long telemetryNumber(float v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(static_cast<double>(v));
    constexpr double lim = 1e15;
    return static_cast<long long>(std::fmax(-lim, std::fmin(lim, t)));
}

void HelicopterPlayerController::Initialize() {
    PlayerController::Initialize();
    if (PhysicsModel) {
        try {
            PhysicsModel->InitializeModel(sceneObject().transform());
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    }
}

void HelicopterPlayerController::Processing() {
    PlayerController::Processing();
    // A throw from a part is reported here and ends only this step's visuals; the base step has
    // already run.
    try {
        Visualize();
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void HelicopterPlayerController::OnKeyPressed(const ActionList& actions) {
    PlayerController::OnKeyPressed(actions);
    if (WeaponController) WeaponController->ApplyPhysicActions(actions);
}

void HelicopterPlayerController::Visualize() {
    // With no model, or one of another type, the parts keep their last state.
    auto* model = dynamic_cast<HelicopterPhysicsModel*>(PhysicsModel.get());
    if (!model) return;
    const float force = model->EngineForce();
    const float value = model->EngineValue();
    // The sub rotor gets half the main rotor's figure: a force of 10 gives 400 and 200.
    if (MainRotorController) MainRotorController->RotarSpeed(force * 40);
    if (SubRotorController) SubRotorController->RotarSpeed(force * 20);
    if (ExhaustController) ExhaustController->VisualizeExhaustAir(value);
    if (HelicopterSound) HelicopterSound->ProgressAudio(value);
    if (DustAirController) {
        // The dust blend reads the stored engine value, so it is set before the dust is drawn.
        DustAirController->ProgressEngineValue(value);
        DustAirController->VisualizeDustGround(model->DistanceToGround(), model->PointToGround());
    }
    if (UIGameController* hud = UIGameController::runtime(world()))
        telemetry(*hud, model->DistanceToGround(), force, model->CurrentHeightForce(),
                  sceneObject().transform().position().y);
}

void HelicopterPlayerController::telemetry(UIGameController& hud, float toGround, float engineForce,
                                           float upForce, float height) {
    // Another HUD's labels do not show the numbers remembered in shown_, so every line is written
    // once for it.
    bool fresh = telemetryHud_ != &hud;
    telemetryHud_ = &hud;
    auto write = [&](int slot, sky::SceneObject* view, const char* before, const char* after, float v) {
        if (!view) return;
        long long n = telemetryNumber(v);
        // Text is rebuilt only when the whole number changes: going from 12.2 to 12.9 writes
        // nothing.
        if (!fresh && shown_[slot] == n) return;
        shown_[slot] = n;
        sky::setObjectText(view, before + std::to_string(n) + after);
    };
    // The first argument indexes shown_, so each line needs a slot of its own.
    write(0, hud.HeigthUpView.get(), "To Ground [ ", " ] m", toGround);
    write(1, hud.EngineForceView.get(), "Engine [ ", " ] ", engineForce);
    write(2, hud.UpDragView.get(), "Up Force [ ", " ] f", upForce);
    write(3, hud.HeigthView.get(), "Heigth  [ ", " ] m", height);
}

SKY_CLASS_NAMED(HelicopterPlayerController, "HelicopterPlayerController", r) {
    using H = HelicopterPlayerController;
    r.base<PlayerController>();
    r.field("DustAirController", &H::DustAirController);
    r.field("ExhaustController", &H::ExhaustController);
    r.field("HelicopterSound", &H::HelicopterSound);
    r.field("MainRotorController", &H::MainRotorController);
    r.field("SubRotorController", &H::SubRotorController);
    r.field("WeaponController", &H::WeaponController);
}

} // namespace Aerokit::Controllers
