// SPDX-License-Identifier: MIT
// The play behaviour's rate prompt, offered after some level completions.
#include "level_play/play.h"

#include "level_play/ads_bridge.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "platform/engine.h"
#include "platform/prefs/prefs.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

// Counts its calls and, from the third on, slides the prompt in and sets `pressed`, which holds
// back another showing until RateUs() or NoThanks() clears it. RateUs() also stores the "rateUs"
// pref, which ends the offers while it is non-zero.
void play::ActiveRateUs() {
    sky::Engine& e = engine();
    if (e.prefs().getInt("rateUs") != 0) return;
    GameManager& gm = GameManager::of(world());
    gm.rateUsCount = sky::math::addSaturated(gm.rateUsCount, 1);
    // A call held back by `pressed` still counts, so the prompt comes at the next call after that
    // clears.
    if (gm.rateUsCount < 3 || gm.pressed) return;
    gm.rateUsCount = 0;
    gm.pressed = true;
    if (SceneObject* prompt = uiChild("RateUsScreen")) {
        prompt->setActive(true);
        hud::slideY(prompt, 0, 0.2f, 0.22f);
    }
}

void play::RateUs() {
    sky::Engine& e = engine();
    ads::rateUs(e);
    if (SceneObject* prompt = uiChild("RateUsScreen")) hud::placeY(prompt, 10);
    GameManager::of(world()).pressed = false;
    e.prefs().setInt("rateUs", 1);
}

void play::NoThanks() {
    if (SceneObject* prompt = uiChild("RateUsScreen")) hud::placeY(prompt, 10);
    GameManager::of(world()).pressed = false;
}

} // namespace skylift
