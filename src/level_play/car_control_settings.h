// SPDX-License-Identifier: MIT
#pragma once
// The shared setting of the car-physics kit that holds the mobile control mode. Lives
// for the app run, like the kit's settings asset, and is not saved.
namespace skylift {

struct CarControlSettings {
    enum Mode { TouchButtons = 0, Gyro = 1, SteeringWheel = 2 };
    static CarControlSettings& instance();
    int mobileController = TouchButtons;
};

} // namespace skylift
