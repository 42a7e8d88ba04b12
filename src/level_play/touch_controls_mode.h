// SPDX-License-Identifier: MIT
#pragma once
// How the touch controls steer, switched by the pause row's button: the numbers are
// those of the mode the button toggles between (0 the turn buttons, 2 the dragged
// stick; 1, tilting the device, is no mode of this game but a value the toggle leaves
// for 2). One per world, for the app run, and never saved.
namespace sky {
class World;
}

namespace skylift {

struct TouchControlsMode {
    enum Mode { TurnButtons = 0, Tilt = 1, Stick = 2 };
    static TouchControlsMode& of(sky::World& world);
    int mode = TurnButtons;
};

} // namespace skylift
