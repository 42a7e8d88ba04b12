#pragma once
// The ad module: the two ad network SDKs (simulated on this platform), the full-screen
// ads and consent form they put in front of the game, and the controls that let tests
// and driver scripts answer them without a window.
//
// Settings ("/ads/..." in settings.json), with their defaults:
//   enabled true (false: as offline)     fillRate 1 (0..1)
//   loadLatency 0.5 s                    initDelay 0.3 s
//   offline false                        consentRequired false
//   vexaSupported true                   interstitialCloseDelay 3 s
//   rewardedSeconds 5 s                  videoSeconds 8 s
//   headlessAutoClose 0 s (never)        storeLinkPrefix "market://details"
//   ids/banner, ids/customBanner, ids/interstitial, ids/rewarded, ids/appOpen,
//   ids/vexaGame, ids/testDevice         (the values below)
// The command line's --ads online|offline|nofill overrides offline and fillRate. The
// package name is the device's ("/app/packageName").
#include <memory>
#include <string>

#include "platform/ads/nova_ads.h"
#include "platform/ads/vexa_ads.h"
#include "platform/engine.h"

namespace sky {

// What the simulated networks do; read from the settings and the command line at start,
// and changeable by tests.
struct AdsConfig {
    float fillRate = 1;
    float loadLatency = 0.5f;
    float initDelay = 0.3f;
    bool offline = false;
    bool consentRequired = false;
    bool vexaSupported = true;
    float interstitialCloseDelay = 3;
    float rewardedSeconds = 5;
    float videoSeconds = 8;
    float headlessAutoClose = 0;

    // Identifiers of the build.
    std::string bannerId = "novamob-app-0000000000000001/1000000001";
    std::string customBannerId = "novamob-app-0000000000000001/1000000002";
    std::string interstitialId = "novamob-app-0000000000000001/1000000003";
    std::string rewardedId = "novamob-app-0000000000000001/1000000004";
    std::string appOpenId = "novamob-app-0000000000000001/1000000005";
    std::string vexaGameId = "5000001";
    std::string testDeviceId = "0F3C9A7B2D4E6F8091A2B3C4D5E6F708";
    // The store's deep link to an app's page; "?id=PACKAGE" follows.
    std::string storeLinkPrefix = "market://details";
};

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
    bool closeAd();    // the close (or skip) control; false when nothing closable is shown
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
