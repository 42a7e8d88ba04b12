// SPDX-License-Identifier: MIT
// The play behaviour's health offer and its no-internet notice.
#include "level_play/play.h"

#include "level_play/ads_bridge.h"
#include "level_play/hud_access.h"
#include "platform/engine.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

// Offers to refill the UFOfilling bar for watching a rewarded ad, holding the game and stopping
// time while the popup is up. noBtnRewarded declines; yesBtnRewarded starts the ad, which ends in
// GiveRewarded or in the NoIneternetPopup notice.
void play::addHealthWithReward() {
    if (hud::clipWidth(UFOfilling.get()) >= 1) return;
    holdGame();
    setActive(RewardedHealthPopup, true);
    engine().time().timeScale = 0;
}

void play::yesBtnRewarded() {
    // The callbacks may run after this object is gone, so they hold a Ref and test it instead of
    // using a bare this.
    Ref<play> self(this);
    ads::showRewardedAd(
        engine(),
        [self] {
            if (self) self->GiveRewarded();
        },
        [self] {
            if (self) self->NoIneternetPopup();
        });
}

void play::GiveRewarded() {
    engine().time().timeScale = 1;
    hud::setClip(UFOfilling.get(), 0, 0, 1, 1);
    releaseGame();
    setActive(RewardedHealthPopup, false);
}

void play::noBtnRewarded() {
    releaseGame();
    setActive(RewardedHealthPopup, false);
}

void play::NoIneternetPopup() {
    releaseGame();
    setActive(RewardedHealthPopup, false);
    setActive(Nointernet, true);
    // The notice closes itself after this delay.
    invoke("closeNoInternet", 5);
}

void play::closeNoInternet() {
    releaseGame();
    setActive(Nointernet, false);
}

} // namespace skylift
