// SPDX-License-Identifier: MIT
#include "level_play/car_control_settings.h"

namespace skylift {

// Built on the first call; every caller shares and changes this object.
CarControlSettings& CarControlSettings::instance() {
    static CarControlSettings settings;
    return settings;
}

} // namespace skylift
