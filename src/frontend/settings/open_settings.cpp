// SPDX-License-Identifier: MIT
#include "frontend/settings/open_settings.h"

#include "frontend/open_overlay.h"
#include "frontend/settings/settings_screen.h"

namespace skylift {

// Does nothing while a settings screen exists; a missing template is logged and no screen opens.
void OpenSettings::Open() {
    openOverlay<SettingsScreen>(engine(), "SettingsScreen");
}

SKY_CLASS(OpenSettings, r) {
    r.op("Open", &OpenSettings::Open);
}

} // namespace skylift
