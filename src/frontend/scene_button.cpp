// SPDX-License-Identifier: MIT
#include "frontend/scene_button.h"

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

void SceneButton::Open() {
    // Puts time back to normal speed before the load, so a paused or slowed clock is not carried
    // along.
    engine().time().timeScale = 1;
    engine().scenes().loadScene(scene);
}

SKY_CLASS(SceneButton, r) {
    r.field("scene", &SceneButton::scene);
    r.op("Open", &SceneButton::Open);
}

} // namespace skylift
