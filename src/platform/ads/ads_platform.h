// SPDX-License-Identifier: MIT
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
#include "platform/core/engine_module.h"

namespace sky {

// What covers the game at the moment.
enum class AdScreen { None, Interstitial, Rewarded, AppOpen, VexaInterstitial, VexaRewarded, ConsentForm };
const char* adScreenName(AdScreen s);

struct EngineOptions;
class AdsSimulation;
class Audio;
class Input;
class Log;
class RunControl;
class Settings;
class Ui;
class World;

class AdsPlatform : public EngineModule {
  public:
    // What the ads work with: the clock and the simulator's own object, the saves folder,
    // the game's suspension, the audio pause, the overlay's drawing and the keys.
    struct Uses {
        World& world;
        const EngineOptions& opts;
        Log& log;
        Settings& settings;
        RunControl& run;
        Audio& audio;
        Ui& ui;
        Input& input;
    };
    explicit AdsPlatform(const Uses& uses);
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
    const World& world_;
    std::unique_ptr<AdsSimulation> sim_;
};

} // namespace sky
