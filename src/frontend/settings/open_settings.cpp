#include "frontend/settings/open_settings.h"

#include "frontend/settings/settings_screen.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

void OpenSettings::Open() {
    // A second press while it is open (a double tap) must not stack a second screen.
    if (engine().findBehaviour<SettingsScreen>()) return;
    sky::SceneObject* proto = engine().templates().load("SettingsScreen");
    if (!proto) {
        engine().log().error("settings: the settings screen template is missing");
        return;
    }
    engine().instantiate(*proto);
}

SKY_CLASS(OpenSettings, r) {
    r.op("Open", &OpenSettings::Open);
}

} // namespace skylift
