// SPDX-License-Identifier: MIT
#pragma once
// The HUD behaviour on "UICamera": the countdown and its time-out, the pause button with
// the freeze that follows, the horn and the extra-time offer.
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class HudCamera : public sky::Behaviour {
  public:
    float count = 200;
    std::vector<sky::Ref<sky::SceneObject>> horns;
    sky::Ref<sky::SceneObject> timer;
    sky::Ref<sky::SceneObject> RewardPopup;
    sky::Ref<sky::SceneObject> NoInternetPopup;

    void update() override;

    void vexaAdd();
    void stuck();
    void TimeZero();
    void pause_game();
    void PlayHorn();

    void addTimeWithReward();
    void ShowMeAd();
    void RewardGranted();
    void InternetNotAvaiable();
    void closerewardpopup();
    void closeNoInternet();

    // Drops a freeze that a pause asked for but that has not happened yet.
    void cancelPendingFreeze();
};

} // namespace skylift
