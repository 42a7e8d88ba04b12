// SPDX-License-Identifier: MIT
#include "frontend/watch_ad_button.h"

#include "ads/mob_ads_network.h"
#include "platform/engine.h"

namespace skylift {

void WatchAdButton::Watch() {
    sky::Ref<sky::SceneObject> to = target ? target : sky::Ref<sky::SceneObject>(&sceneObject());
    std::string ok = onSuccess, fail = onFail;
    if (to && !onStart.empty()) to->sendMessage(onStart);
    MobAdsNetwork* ads = MobAdsNetwork::instance(world());
    if (!ads) {
        if (to) to->sendMessage(fail);
        return;
    }
    // The screen may be gone by the time the ad answers: the handle then reads empty.
    ads->ShowRewardedAd(
        [to, ok] {
            if (to) to->sendMessage(ok);
        },
        [to, fail] {
            if (to) to->sendMessage(fail);
        });
}

SKY_CLASS(WatchAdButton, r) {
    r.field("target", &WatchAdButton::target);
    r.field("onSuccess", &WatchAdButton::onSuccess);
    r.field("onFail", &WatchAdButton::onFail);
    r.field("onStart", &WatchAdButton::onStart);
    r.op("Watch", &WatchAdButton::Watch);
}

} // namespace skylift
