// SPDX-License-Identifier: MIT
#pragma once
// The ad-service calls of the play scene. Each reaches the ad service through its single
// instance and is skipped (with a log line) while no ad service lives.
#include <functional>

namespace sky {
class Engine;
}

namespace skylift::ads {

// Runs `success` once after a rewarded ad was watched, or `fail` when none can be shown.
// Without an ad service no ad can be shown: `fail` runs at once.
void showRewardedAd(sky::Engine& e, std::function<void()> success, std::function<void()> fail);
void showVexaInterstitial(sky::Engine& e);
void rateUs(sky::Engine& e);

} // namespace skylift::ads
