// SPDX-License-Identifier: MIT
#pragma once
// The simulated primary and secondary ad networks behind nova::NovaAds and
// vexa::VexaAds. Network work (initialisation, loads, consent updates) completes after
// the configured latency; every completion and event is queued and delivered from the
// ad module's frame hook on a later frame, never while the game is suspended. What it
// shows covers the game: the engine is suspended and the audio paused until it closes.
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/ads_platform.h"
#include "platform/ads/nova_ads.h"
#include "platform/ads/vexa_ads.h"
#include "platform/core/ref.h"

namespace sky {

class SceneObject;
struct UiRect;

class AdsSimulation : public nova::NovaAds, public vexa::VexaAds {
  public:
    explicit AdsSimulation(const AdsPlatform::Uses& uses);
    ~AdsSimulation() override;

    AdsConfig config;

    // ---- nova::NovaAds ----
    void setRaiseAdEventsOnMainThread(bool on) override { mainThreadEvents_ = on; }
    bool raiseAdEventsOnMainThread() const override { return mainThreadEvents_; }
    void initialize(std::function<void(const nova::InitializationStatus&)> onComplete) override;
    void runOnMainThread(std::function<void()> action) override;
    std::shared_ptr<nova::BannerView> createBannerView(const std::string& adUnitId, nova::AdSize size,
                                                       nova::AdPosition position) override;
    void loadInterstitialAd(const std::string& adUnitId, const nova::AdRequest& request,
                            nova::LoadCallback<nova::InterstitialAd> onLoaded) override;
    void loadRewardedAd(const std::string& adUnitId, const nova::AdRequest& request,
                        nova::LoadCallback<nova::RewardedAd> onLoaded) override;
    void loadAppOpenAd(const std::string& adUnitId, const nova::AdRequest& request,
                       nova::LoadCallback<nova::AppOpenAd> onLoaded) override;
    void requestConsentInfoUpdate(const nova::ConsentRequestParameters& params,
                                  nova::FormCallback onUpdated) override;
    nova::ConsentStatus consentStatus() const override { return consent_.status; }
    bool isConsentFormAvailable() const override { return consent_.formAvailable; }
    void resetConsentInformation() override;
    void loadAndShowConsentFormIfRequired(nova::FormCallback onDismissed) override;
    void showPrivacyOptionsForm(nova::FormCallback onDismissed) override;
    void loadConsentForm(
        std::function<void(std::shared_ptr<nova::ConsentForm>, std::optional<nova::FormError>)> onLoaded)
        override;

    // ---- vexa::VexaAds ----
    bool isInitialized() const override { return vexaState_ == VexaState::Initialized; }
    bool isSupported() const override { return config.vexaSupported; }
    void initialize(const std::string& gameId, bool testMode,
                    vexa::InitializationListener* listener) override;
    void load(const std::string& placementId, vexa::LoadListener* listener) override;
    void show(const std::string& placementId, vexa::ShowListener* listener) override;
    void forgetListener(const void* listener) override;

    // ---- what tests and tools look at ----
    int novaInitializeCalls() const { return novaInitCalls_; }
    int vexaInitializations() const { return vexaInits_; } // started, not ignored
    // Loaded and not yet expired.
    bool vexaLoaded(const std::string& placementId) const;
    bool vexaTestMode() const { return vexaTestMode_; }
    const std::string& vexaGameId() const { return vexaGameId_; }
    // Banner views that exist (not destroyed), in creation order.
    std::vector<std::shared_ptr<nova::BannerView>> banners() const;
    // Where a banner is drawn, in window pixels.
    UiRect bannerRect(const nova::BannerView& b) const;
    bool personalizedAds() const { return consent_.personalized; }
    const std::string& consentFile() const { return consentPath_; }
    size_t pendingEvents() const { return queue_.size(); }
    // Ad requests made while the consent status was Unknown or Required.
    int requestsBeforeConsent() const { return requestsBeforeConsent_; }
    void noteRequest(const char* what);

    // ---- the screen over the game ----
    AdScreen showing() const { return screen_ ? screen_->kind : AdScreen::None; }
    float screenTime() const { return screen_ ? screen_->time : 0; }
    // The close control; before the close delay has passed only when forced.
    bool closeAd(bool force = false);
    bool watchToEnd();
    bool skipAd();
    bool clickAd();
    bool answerConsent(bool agree);

    // ---- frame hooks ----
    void frame(float realDelta);          // the game runs: time passes, events are delivered
    void suspendedFrame(float realDelta); // something covers the game

    // Queues `fn` for delivery after `delay` real seconds, from a later frame. `owner`
    // lets forgetListener drop it.
    void post(float delay, std::function<void()> fn, const void* owner = nullptr);
    bool draw(float share); // one random draw: true with probability `share`
    // Seconds until a network answers: the configured latency, or a random time in its range.
    float answerDelay();
    // Real seconds since the networks started, counted also while an ad covers the game.
    float clock() const { return clock_; }
    bool expired(float loadedAt) const {
        return config.adLifetime > 0 && clock_ - loadedAt >= config.adLifetime;
    }
    std::optional<nova::AdError> loadError(const std::string& adUnitId);

    struct Screen {
        AdScreen kind = AdScreen::None;
        float time = 0;
        bool earned = false; // watched to the end
        std::string title;
        const void* owner = nullptr;
        // Runs when the screen goes: `completed` is true when it ran to its end.
        std::function<void(bool completed)> onClose;
        std::function<void(bool agree)> onAnswer; // consent form
        std::function<void()> onClick;            // the advertiser's button
        // An ad that breaks off while playing: the screen goes after showFailAfter and
        // this runs instead of onClose.
        std::function<void()> onBreak;
        bool breaks = false;
    };
    // Puts a screen over the game; false when one is already up.
    bool present(Screen s);
    // The "AdSimulator" object, made when the networks start and again if it was destroyed.
    void ensureSimulatorObject();

  private:
    struct Event {
        float remaining;
        int64_t frame;
        std::function<void()> fn;
        const void* owner;
    };
    struct ConsentState {
        nova::ConsentStatus status = nova::ConsentStatus::Unknown;
        bool formAvailable = false;
        bool personalized = false;
    };
    enum class VexaState { NotInitialized, Initializing, Initialized };

    void dismiss(bool completed);
    void holdAudio();
    void releaseAudio();
    float closeDelay() const;
    bool closable() const;
    void drawBanners();
    void drawScreen();
    void loadConsent();
    void saveConsent();
    template <class L> const void* adopt(L* listener) {
        return listener ? adopt(dynamic_cast<const void*>(listener)) : nullptr;
    }
    const void* adopt(const void* mostDerived);
    template <class Impl, class Ad>
    void loadFullScreen(const std::string& adUnitId, nova::LoadCallback<Ad> onLoaded);

    AdsPlatform::Uses uses_;
    std::mt19937_64 rng_;
    float clock_ = 0;
    std::vector<Event> queue_;
    bool mainThreadEvents_ = false;
    int novaInitCalls_ = 0;
    int requestsBeforeConsent_ = 0;
    int responseCounter_ = 0;
    std::vector<std::weak_ptr<nova::BannerView>> banners_;

    VexaState vexaState_ = VexaState::NotInitialized;
    int vexaInits_ = 0;
    bool vexaTestMode_ = false;
    std::string vexaGameId_;
    std::map<std::string, float> vexaLoaded_; // placement, when it loaded
    std::set<const void*> forgotten_;

    ConsentState consent_;
    std::string consentPath_;

    std::unique_ptr<Screen> screen_;
    bool audioWasPaused_ = false; // the game's own mute, restored when the screen goes
    bool audioHeld_ = false;
    bool muteWhenFrameEnds_ = false;
    int formFocus_ = 0; // consent form: 0 none, 1 agree, 2 decline
    float lastAxis_ = 0;
    Ref<SceneObject> simulatorObject_;

    friend class SimBanner;
};

} // namespace sky
