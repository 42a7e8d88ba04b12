// SPDX-License-Identifier: MIT
#include "aircraft/input_model/action_code.h"

#include "platform/scene/registry.h"

namespace {
// Gives each ActionCode its text name. The array is indexed by the enum's value, so its order must
// match the enum's: ForwardPressed is 2 and takes the third entry.
constexpr const char* kNames[] = {
    "SpeedUpPressed", "SpeedDownPressed",     "ForwardPressed",         "BackPressed",
    "LeftPressed",    "RightPressed",         "TurnLeftPressed",        "TurnRightPressed",
    "GunTurmPressed", "EngineUpSpeedPressed", "EngineDownSpeedPressed", "SlowTransform",
    "WeaponFire",     "WeaponSwitchDown",     "WeaponSwitchUp"};

// Initialising this constant makes the declaration run during static initialisation.
const bool kDeclared = [] {
    sky::declareEnum<ActionCode>(std::vector<std::string>(std::begin(kNames), std::end(kNames)));
    return true;
}();
} // namespace

const char* actionCodeName(ActionCode c) {
    // A negative code becomes a huge size_t here and so also ends as "?".
    auto i = static_cast<size_t>(c);
    return i < std::size(kNames) ? kNames[i] : "?";
}
