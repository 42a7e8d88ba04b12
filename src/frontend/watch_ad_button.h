// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/scene/behaviour.h"

namespace skylift {

// Starts a rewarded ad and reports to a screen by message: `onStart` at once (a popup
// that offered the ad closes), then `onSuccess` when it was watched or `onFail` when none
// could be shown.
class WatchAdButton : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> target;
    std::string onSuccess = "giveReward";
    std::string onFail = "adNotReady";
    std::string onStart;
    void Watch();
};

} // namespace skylift
