// SPDX-License-Identifier: MIT
#include "ads/loading_ad.h"

#include "ads/mob_ads_network.h"

using namespace sky;

// Starts a sequence on enable that calls ShowInterstitial() if the world has a MobAdsNetwork, and
// deactivates its object 0.1 s later.
SKY_CLASS(LoadingAd, r) {}

void LoadingAd::onEnable() {
    startSequence(ShowAfterDelay());
}

Sequence LoadingAd::ShowAfterDelay() {
    co_await seconds(4.f);
    if (MobAdsNetwork* ads = MobAdsNetwork::instance(world())) ads->ShowInterstitial();
    co_await seconds(0.1f);
    sceneObject().setActive(false);
}
