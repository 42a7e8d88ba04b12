// SPDX-License-Identifier: MIT
#include "level_play/touch_controls_mode.h"

#include "platform/scene/world.h"

namespace skylift {

// Hands out the world's one shared mode through its lasting store.
TouchControlsMode& TouchControlsMode::of(sky::World& world) {
    return world.lasting<TouchControlsMode>();
}

} // namespace skylift
