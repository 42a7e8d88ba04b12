#pragma once
// The controls of the simulated ad networks as a scene object ("AdSimulator", kept across
// loads and made when an ad or the consent form first covers the game), so that driver
// scripts and scene bindings can answer what is shown: `call AdSimulator CloseAd`.
#include <string>

#include "platform/scene/behaviour.h"

namespace sky {

class AdSimulator : public Behaviour {
  public:
    void CloseAd();
    void WatchToEnd();
    void SkipAd();
    void ClickAd();
    void AgreeConsent();
    void DeclineConsent();
    // What covers the game: "none", "interstitial", "rewarded", "consentForm", ...
    std::string showing() const;
    void setShowing(std::string) {}
};

} // namespace sky
