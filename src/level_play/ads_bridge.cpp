#include "level_play/ads_bridge.h"

#include "platform/engine.h"
#include "platform/log/log.h"

namespace skylift::ads {

void showRewardedAd(sky::Engine& e, std::function<void()> success, std::function<void()> fail) {
    (void)success;
    e.log().warning("no ad service: rewarded ad not shown");
    if (fail) fail();
}

void showVexaInterstitial(sky::Engine& e) { e.log().info("no ad service: interstitial skipped"); }

void rateUs(sky::Engine& e) { e.log().warning("no ad service: store page not opened"); }

}  // namespace skylift::ads
