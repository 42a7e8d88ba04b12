#pragma once
// The ad module: the two ad network SDKs (simulated on this platform), the full-screen
// ads and consent form they put in front of the game, and the controls that let tests
// and driver scripts answer them without a window.
//
// What the networks do is set by AdsConfig (ads_config.h).
#include <memory>
#include <string>

#include "platform/ads/ads_config.h"
#include "platform/ads/nova_ads.h"
#include "platform/ads/vexa_ads.h"
#include "platform/engine.h"

namespace sky {

// What covers the game at the moment.
enum class AdScreen { None, Interstitial, Rewarded, AppOpen, VexaInterstitial, VexaRewarded, ConsentForm };
const char* adScreenName(AdScreen s);

class AdsSimulation;

class AdsPlatform : public EngineModule {
  public:
    explicit AdsPlatform(Engine& e);
    ~AdsPlatform() override;

    nova::NovaAds& nova();
    vexa::VexaAds& vexa();
    AdsConfig& config();

    // ---- answering what is shown, as a player would (headless runs, tests, driver) ----
    AdScreen showing() const;
    // The close (or skip) control; false when nothing is shown or, unless forced, when
    // the ad's close delay has not passed yet.
    bool closeAd(bool force = false);
    bool watchToEnd(); // lets the ad run to its end, then closes it
    bool skipAd();     // closes before the end: no reward
    bool clickAd();    // the advertiser's button on a full-screen ad
    bool agreeConsent();
    bool declineConsent();
    // Seconds the current screen has been up (real time).
    float screenTime() const;

    void endFrame() override;
    void suspendedFrame(float realDelta) override;

    AdsSimulation& simulation() { return *sim_; }

  private:
    Engine& engine_;
    std::unique_ptr<AdsSimulation> sim_;
};

} // namespace sky
