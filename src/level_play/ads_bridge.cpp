// SPDX-License-Identifier: MIT
#include "level_play/ads_bridge.h"

#include "ads/mob_ads_network.h"
#include "platform/engine.h"
#include "platform/log/log.h"

namespace skylift::ads {

// Looks the ad service up anew on each call and keeps no pointer to it. When it is found the
// request goes there, otherwise the call ends in a log line.
void showRewardedAd(sky::Engine& e, std::function<void()> success, std::function<void()> fail) {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance(e.world())) {
        ads->ShowRewardedAd(std::move(success), std::move(fail));
        return;
    }
    e.log().warning("no ad service: rewarded ad not shown");
    // The callbacks are moved only on the path that returned above, so `fail` is still intact
    // here.
    if (fail) fail();
}

void showVexaInterstitial(sky::Engine& e) {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance(e.world()))
        ads->ShowVexaInterstitial();
    else
        e.log().info("no ad service: interstitial skipped");
}

void rateUs(sky::Engine& e) {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance(e.world()))
        ads->RateUs();
    else
        e.log().warning("no ad service: store page not opened");
}

} // namespace skylift::ads
