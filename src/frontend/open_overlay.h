// SPDX-License-Identifier: MIT
#pragma once
// Opens a screen that is a template copied over whatever is showing (the settings, the
// credits): once only, however often its button is pressed.
#include <string>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

template <class Screen> void openOverlay(sky::Engine& engine, const char* templateName) {
    // A second press while it is open (a double tap) must not stack a second screen.
    if (engine.findBehaviour<Screen>()) return;
    sky::SceneObject* proto = engine.templates().load(templateName);
    if (!proto) {
        engine.log().error(std::string("the screen template \"") + templateName + "\" is missing");
        return;
    }
    engine.instantiate(*proto);
}

} // namespace skylift
