// SPDX-License-Identifier: MIT
#include "aircraft/input_model/helicopter_input_model.h"

#include <cmath>

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"

namespace Aerokit::InputModel {

// Translates axes and buttons into the step's action list. ProcessingInput empties the shared
// actions_, fills it by the touch or the keyboard rules according to inputModelType, and returns
// that same list, so a caller must use it before the next call. Both rule sets read through
// readAxis and readButton, which pick on-screen or bound controls. Opposite actions of one axis
// exclude each other within a list.
const ActionList& HelicopterInputModel::ProcessingInput() {
    actions_.clear();
    if (inputModelType == InputModelType::Mobile)
        mobileRules(actions_);
    else
        keyboardRules(actions_);
    return actions_;
}

void HelicopterInputModel::mobileRules(ActionList& out) {
    float turn = readAxis(true, "TurnForce");
    float shift = readAxis(true, "Shift");
    float energy = readAxis(true, "Energy");
    float v = readAxis(true, "Vertical");
    float h = readAxis(true, "Horizontal");

    // Near the centre the stick steers finely; a light touch is ignored.
    if (std::fabs(h) < SlowBoarder && std::fabs(v) < SlowBoarder) out.push_back(ActionCode::SlowTransform);
    // The two thresholds overlap. With the defaults 0.5 and 0.2 and h at 0, v = 0.1 gives
    // SlowTransform alone, v = 0.3 gives SlowTransform and ForwardPressed, and v = 0.6 gives
    // ForwardPressed alone.
    if (std::fabs(v) > MinSensitive)
        out.push_back(v > 0 ? ActionCode::ForwardPressed : ActionCode::BackPressed);
    if (std::fabs(h) > MinSensitive)
        out.push_back(h > 0 ? ActionCode::RightPressed : ActionCode::LeftPressed);
    // Energy goes before shift here, and keyboardRules has them the other way round. The order
    // counts in HelicopterPhysicsModel: its lift step is scaled by the engine value, which an
    // earlier engine action has already changed.
    if (energy > 0)
        out.push_back(ActionCode::EngineUpSpeedPressed);
    else if (energy < 0)
        out.push_back(ActionCode::EngineDownSpeedPressed);
    if (shift > 0)
        out.push_back(ActionCode::SpeedUpPressed);
    else if (shift < 0)
        out.push_back(ActionCode::SpeedDownPressed);
    // A positive turn axis turns left.
    if (turn < 0)
        out.push_back(ActionCode::TurnRightPressed);
    else if (turn > 0)
        out.push_back(ActionCode::TurnLeftPressed);
    // The touch mode fires on "Fire2", the keyboard mode on "Fire1", and weapon switching exists
    // only in the keyboard rules.
    if (readButton(true, "Fire2")) out.push_back(ActionCode::WeaponFire);
}

void HelicopterInputModel::keyboardRules(ActionList& out) {
    float shift = readAxis(false, "Shift");
    float turn = readAxis(false, "TurnForce");
    float energy = readAxis(false, "Energy");
    float v = readAxis(false, "Vertical");
    float h = readAxis(false, "Horizontal");
    float slow = readAxis(false, "Slow");
    // Players who cannot hold a key press it once for slow flight and once again to end it.
    if (engine().settings().is("accessibility", "slowMode", "toggle")) {
        // Must react to the press and not to the held state, or the mode would flip again at each
        // step while the key is down.
        if (engine().input().getButtonDown("Slow")) slowToggled_ = !slowToggled_;
        // Replaces the axis value read above, so in this mode holding the key has no effect of its
        // own.
        slow = slowToggled_ ? 1.f : 0.f;
    }

    if (shift > 0)
        out.push_back(ActionCode::SpeedUpPressed);
    else if (shift < 0)
        out.push_back(ActionCode::SpeedDownPressed);
    // No dead zone here: the smallest deflection counts as a full press, unlike the stick in
    // mobileRules.
    if (v > 0)
        out.push_back(ActionCode::ForwardPressed);
    else if (v < 0)
        out.push_back(ActionCode::BackPressed);
    if (h > 0)
        out.push_back(ActionCode::RightPressed);
    else if (h < 0)
        out.push_back(ActionCode::LeftPressed);
    if (energy > 0)
        out.push_back(ActionCode::EngineUpSpeedPressed);
    else if (energy < 0)
        out.push_back(ActionCode::EngineDownSpeedPressed);
    if (turn < 0)
        out.push_back(ActionCode::TurnRightPressed);
    else if (turn > 0)
        out.push_back(ActionCode::TurnLeftPressed);
    // Follows the directions in the list, which is fine because the flight model searches the
    // whole list for this code before it handles any direction.
    if (slow != 0) out.push_back(ActionCode::SlowTransform);
    if (readButton(false, "Fire1")) out.push_back(ActionCode::WeaponFire);
    float wheel = readAxis(false, "Mouse ScrollWheel");
    if (wheel < 0)
        out.push_back(ActionCode::WeaponSwitchDown);
    else if (wheel > 0)
        out.push_back(ActionCode::WeaponSwitchUp);
}

float HelicopterInputModel::readAxis(bool onScreen, std::string_view name) {
    sky::Input& in = engine().input();
    return onScreen ? in.virtualAxis(name) : in.getAxis(name);
}

bool HelicopterInputModel::readButton(bool onScreen, std::string_view name) {
    sky::Input& in = engine().input();
    return onScreen ? in.virtualButton(name) : in.getButton(name);
}

SKY_CLASS_NAMED(HelicopterInputModel, "HelicopterInputModel", r) {
    r.base<InputModel>();
    r.field("SlowBoarder", &HelicopterInputModel::SlowBoarder);
    r.field("MinSensitive", &HelicopterInputModel::MinSensitive);
}

} // namespace Aerokit::InputModel
