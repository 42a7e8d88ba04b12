// SPDX-License-Identifier: MIT
#pragma once
// The controls of the simulated ad networks as a scene object ("AdSimulator", made when
// the networks start and kept across loads), so that driver scripts and scene bindings
// can answer what is shown (`call AdSimulator CloseAd`) and set how the networks behave
// without the settings file (`set AdSimulator AdSimulator.vexaFillRate 0`, or
// `call AdSimulator Configure "nofill,latency=0.2..2"` with the --ads list).
#include <string>

#include "platform/scene/behaviour.h"

namespace sky {

struct AdsConfig;

class AdSimulator : public Behaviour {
  public:
    // Honours the ad's close delay; ForceCloseAd does not.
    void CloseAd();
    void ForceCloseAd();
    void WatchToEnd();
    void SkipAd();
    void ClickAd();
    void AgreeConsent();
    void DeclineConsent();
    void Configure(std::string spec);
    // What covers the game: "none", "interstitial", "rewarded", "consentForm", ...
    std::string showing() const;
    void setShowing(std::string) {}
    float screenTime() const;
    void setScreenTime(float) {}
    // The global listener pause, the game's mute switch (read-only here).
    bool gameSoundPaused() const;
    void setGameSoundPaused(bool) {}
    // Banners the player sees now, and ad requests made before consent was settled.
    int visibleBanners() const;
    void setVisibleBanners(int) {}
    int requestsBeforeConsent() const;
    void setRequestsBeforeConsent(int) {}

    // How the networks behave (AdsConfig), as properties of the same names.
    float fillRate() const;
    void setFillRate(float v);
    float novaFillRate() const;
    void setNovaFillRate(float v);
    float vexaFillRate() const;
    void setVexaFillRate(float v);
    bool offline() const;
    void setOffline(bool v);
    float loadLatency() const;
    void setLoadLatency(float v);
    float loadLatencyMax() const;
    void setLoadLatencyMax(float v);
    float showFailRate() const;
    void setShowFailRate(float v);
    float showFailAfter() const;
    void setShowFailAfter(float v);
    float adLifetime() const;
    void setAdLifetime(float v);
    float interstitialCloseDelay() const;
    void setInterstitialCloseDelay(float v);
    bool consentRequired() const;
    void setConsentRequired(bool v);
    float headlessAutoClose() const;
    void setHeadlessAutoClose(float v);

  private:
    AdsConfig& config() const;
};

} // namespace sky
