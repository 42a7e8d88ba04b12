// SPDX-License-Identifier: MIT
#pragma once
// The game's single ad service, kept across scene loads and reached through `instance`
// (one per world).
// Screens call its operations; every result comes back later as a callback on the main
// thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/nova_ads.h"
#include "platform/ads/vexa_ads.h"
#include "platform/scene/behaviour.h"

class ConsentController;

enum class BannerStatus { Show = 0, Hide = 1 };
enum class AdSizes { Banner = 0, SmartBanner = 1 };

class MobAdsNetwork : public sky::Behaviour,
                      public sky::vexa::InitializationListener,
                      public sky::vexa::LoadListener,
                      public sky::vexa::ShowListener {
  public:
    // The one live service of a world; empty until its first service object has been
    // created, and again once it is gone.
    static MobAdsNetwork* instance(sky::World& world) { return slot(world); }

    // ---- settings (scene editor); empty identifiers take the build's settings ----
    std::string PackageName;
    std::string StoreLinkPrefix; // the store's deep link to an app's page
    bool TestMode = false;
    std::string VexaIdAndroid;
    std::string RewardedPlacementId = "Rewarded_Android";
    std::string InterstitialPlacementId = "Interstitial_Android";
    AdSizes _bannerType = AdSizes::Banner;
    sky::nova::AdPosition _bannerPosition = sky::nova::AdPosition::Top;
    BannerStatus statusOfBanner = BannerStatus::Show;
    std::string Novamob_Banner;
    sky::nova::AdPosition _customBannerPosition = sky::nova::AdPosition::Top;
    BannerStatus statusOfCustomBanner = BannerStatus::Show;
    std::string Novamob_Custom_Banner;
    std::string Novamob_Interstitial1;
    std::string Novamob_Rewarded;
    sky::Ref<ConsentController> _consentController;
    // Scenes whose HUD has no room for a banner: both banners stay hidden there, and their
    // requested status is applied again on leaving.
    std::vector<std::string> HideBannersInScenes;

    // ---- runtime state ----
    std::shared_ptr<sky::nova::BannerView> bannerView;
    std::shared_ptr<sky::nova::BannerView> customBannerView;
    std::shared_ptr<sky::nova::InterstitialAd> interstitial1;
    std::shared_ptr<sky::nova::RewardedAd> rewardedAd;
    std::string _gameId;
    bool initialized = false;
    bool isCustomBannerLoaded = false;
    bool isRewardedAdLoaded = false;
    std::function<void()> successAction;
    std::function<void()> failAction;

    // ---- operations other screens call ----
    void InitializeAds();
    void ShowBanner();
    void ShowInterstitial();
    void ShowVexaInterstitial();
    void ShowRewardedAd(std::function<void()> success, std::function<void()> fail);
    void RateUs();
    // The player's way back to the consent choice (the privacy screen, a settings screen):
    // shows the consent form again; `onComplete` gets an error text, or none.
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string> error)> onComplete);
    void ShowPrivacyOptionsForm(); // for scene controls

    // ---- further operations, for scene controls ----
    void HideBanner();
    void RemoveBanner();
    void ShowCustomBanner();
    void HideCustomBanner();
    void ShowRewardedAd();
    void ShowVexaRewarded();
    void LoadVexaInterstitial();
    void LoadVexaRewarded();
    void RequestBanner();
    void RequestCustomBanner();
    void RequestInterstitial1();
    void CreateAndLoadRewardedAd();
    sky::nova::AdRequest CreateAdRequest();

    // ---- start-up step: consent first, then ads ----
    void InitializeConsentBasedAds();
    void InitializeNovaAdsConsent();

    // ---- primary network callbacks ----
    void InitComplete(const sky::nova::InitializationStatus& status);
    void BannerAdLoaded();
    void CustomBannerAdLoaded();

    // ---- secondary network listener ----
    void OnInitializationComplete() override;
    void OnInitializationFailed(sky::vexa::InitializationError error, const std::string& message) override;
    void OnVexaAdsAdLoaded(const std::string& placementId) override;
    void OnVexaAdsFailedToLoad(const std::string& placementId, sky::vexa::LoadError error,
                               const std::string& message) override;
    void OnVexaAdsShowFailure(const std::string& placementId, sky::vexa::ShowError error,
                              const std::string& message) override;
    void OnVexaAdsShowStart(const std::string& placementId) override;
    void OnVexaAdsShowClick(const std::string& placementId) override;
    void OnVexaAdsShowComplete(const std::string& placementId, sky::vexa::ShowCompletionState state) override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // True from a rewarded request that reached a network until that network answers.
    bool rewardedPending() const { return pending_ != nullptr; }
    void setRewardedPending(bool) {} // read-only for scripts
    // Real seconds after a failed load of the video network before it is tried again.
    float VexaRetrySeconds = 15;
    // Real seconds after a consent update that failed before consent is gathered again.
    float ConsentRetrySeconds = 10;

  private:
    static MobAdsNetwork*& slot(sky::World& world);
    // One rewarded request: its own actions, so that nothing a later request stores can
    // be paid for it, and a flag so that it is answered once.
    struct RewardedRequest {
        std::function<void()> success;
        std::function<void()> fail;
        bool answered = false;
    };
    enum class Answer { Reward, Nothing, Fail };
    void answerRewarded(Answer a);
    void retryVexaLoad(const std::string& placementId);
    // Nothing is requested from either network until the consent decision allows it.
    bool adsAllowed();
    bool toldWaiting_ = false;
    bool bannersHeld() const { return bannersHeld_; }
    void followScene();
    bool bannersHeld_ = false;
    std::string lastScene_;
    float consentRetry_ = -1;
    std::shared_ptr<RewardedRequest> pending_;
    bool rewardedLoading_ = false;
    float vexaInterstitialRetry_ = -1, vexaRewardedRetry_ = -1; // seconds left, or off

    sky::nova::NovaAds& nova();
    sky::vexa::VexaAds& vexa();
    ConsentController* consent();
    bool duplicate_ = false;
};
