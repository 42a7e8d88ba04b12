// SPDX-License-Identifier: MIT
#pragma once
// The loading overlay: each time its scene object becomes active it shows an
// interstitial 4 s of game time later, then hides itself. Holds no fields.
#include "platform/scene/behaviour.h"

class LoadingAd : public sky::Behaviour {
  public:
    void onEnable() override;

  private:
    sky::Sequence ShowAfterDelay();
};
