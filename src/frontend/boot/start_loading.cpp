// SPDX-License-Identifier: MIT
#include "frontend/boot/start_loading.h"

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

// Schedules loadMainMenu by its registered name; it loads scene index 1, so the main menu has to
// keep that place in the scene order.
void StartLoading::start() {
    invoke("loadMainMenu", 5.f);
}

void StartLoading::loadMainMenu() {
    engine().scenes().loadScene(1);
}

SKY_CLASS(StartLoading, r) {
    r.op("loadMainMenu", &StartLoading::loadMainMenu);
}

} // namespace skylift
