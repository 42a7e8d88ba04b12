// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

// The actions an input model reports for one physics step.
enum class ActionCode : int32_t {
    // Values run from 0 without gaps since actionCodeName uses them as indexes; a new code needs
    // its name at the same place in kNames.
    SpeedUpPressed = 0,
    SpeedDownPressed = 1,
    ForwardPressed = 2,
    BackPressed = 3,
    LeftPressed = 4,
    RightPressed = 5,
    TurnLeftPressed = 6,
    TurnRightPressed = 7,
    GunTurmPressed = 8,
    EngineUpSpeedPressed = 9,
    EngineDownSpeedPressed = 10,
    SlowTransform = 11,
    WeaponFire = 12,
    WeaponSwitchDown = 13,
    WeaponSwitchUp = 14,
};

using ActionList = std::vector<ActionCode>;

const char* actionCodeName(ActionCode c);
