// SPDX-License-Identifier: MIT
#include "frontend/orientation.h"

#include "platform/device/device.h"
#include "platform/engine.h"

namespace skylift {

// Keeps no state of its own, so each call sends the request again.
void forceLandscape(sky::Engine& engine) {
    engine.device().requestOrientation("landscape-left");
}

} // namespace skylift
