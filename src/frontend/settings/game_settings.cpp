// SPDX-License-Identifier: MIT
// The game's own settings, declared once beside the engine's: the settings file, `--help`
// and the README's table are made from the declarations.
#include "ads/ad_settings.h"
#include "platform/core/setting_declaration.h"

namespace skylift {

namespace {

const sky::DeclareSettings kGameSettings({
    sky::wordSetting("/ui/touchOverlay", "auto", {"auto", "on", "off"},
                     "the on-screen flight controls: as the controls button says, always, or never"),
    sky::wordSetting("/ui/language", "auto", {"auto", "en", "de", "es"},
                     "the language of the game's texts: the system's, English, German or Spanish")
        .notWritten(),
    // Newer than the settings files players have: read when present, written once chosen.
    sky::flagSetting("/game/ghost", true, "a see-through craft flies the level's best run beside yours")
        .notWritten(),
    sky::flagSetting("/accessibility/reducedFlashing", false, "calm the blinking lights and markers"),
    sky::wordSetting("/accessibility/beamMode", "toggle", {"toggle", "hold"},
                     "the lift beam key switches the beam, or works while held"),
    sky::wordSetting("/accessibility/slowMode", "hold", {"toggle", "hold"},
                     "the slow flight key switches slow flight, or works while held"),
    sky::flagSetting("/accessibility/highContrast", false, "high-contrast markers on the map"),
    sky::textSetting("/app/packageName", ad_settings::kPackageName,
                     "the game's store identifier, for its store link"),
    sky::textSetting("/links/privacyPolicy", "https://skylift.example/privacy", "the privacy policy page"),
    sky::textSetting("/links/developerPage", "https://play.google.com/store/apps/developer?id=Skylift",
                     "the developer's page, opened from the main menu"),
});

// The engine shakes the camera and rumbles the gamepad on a jolt; in this game that is a hit.
const sky::DescribeSetting kShake("/accessibility/reducedShake",
                                  "shake the camera less when the helicopter is hit");
const sky::DescribeSetting kRumble("/device/rumble", "rumble the gamepad when the helicopter is hit");

} // namespace

} // namespace skylift
