// SPDX-License-Identifier: MIT
#pragma once
// The primary ad network SDK ("NovaAds"), as the game sees it: initialisation, banner
// views, interstitial, rewarded and app-open ads, and the consent services. A Linux
// desktop has no such SDK, so the engine provides a simulated network behind this
// interface (ads_simulation.h, nova_simulation.cpp); the game code depends on this header only.
//
// Every completion and ad event is delivered later, on the main thread, from the ad
// module's frame hook: never from inside the call that asked for it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sky::nova {

// The SDK's seven anchor positions, by number.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// Banner sizes in density-independent pixels; a full-width banner spans the screen.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize SmartBanner() { return {0, 50, true}; }
    bool operator==(const AdSize&) const = default;
};

// Every load takes a fresh request; it carries nothing the game sets.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string toString() const { return "{ responseId: " + responseId + ", adapter: " + adapter + " }"; }
};

struct Reward {
    std::string type;
    double amount = 0;
};

// An ad's earnings: micros of the currency as a whole number.
struct AdValue {
    long long value = 0;
    std::string currencyCode;
};

struct InitializationStatus {
    bool ready = false;
    std::string description;
};

// What an ad covering the whole screen has in common.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual bool canShowAd() const = 0;
    virtual void destroy() = 0;
    virtual ResponseInfo responseInfo() const = 0;

    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
};

class InterstitialAd : public FullScreenAd {
  public:
    // Throws std::logic_error when the ad was destroyed.
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
  public:
    // `onUserEarnedReward` runs only when the player has watched the ad to the end.
    // Throws std::logic_error when the ad was destroyed.
    virtual void show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
  public:
    virtual void show() = 0;
};

// A banner anchored at one of the positions; it appears when loaded unless hidden.
class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Throws std::logic_error when already destroyed.
    virtual void destroy() = 0;

    virtual bool isLoaded() const = 0;
    virtual bool isVisible() const = 0; // shown and loaded: the player sees it
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
    virtual const std::string& adUnitId() const = 0;

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

// ---- consent ----

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    // Hashed identifiers of devices the debug settings apply to.
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

using FormCallback = std::function<void(std::optional<FormError> error)>;

class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    // Shows the form; the completion comes once the player has answered it.
    virtual void show(FormCallback onDismissed) = 0;
};

// The SDK itself.
class NovaAds {
  public:
    virtual ~NovaAds() = default;

    // Ad events (loaded, closed, reward earned) are raised on the main thread.
    virtual void setRaiseAdEventsOnMainThread(bool on) = 0;
    virtual bool raiseAdEventsOnMainThread() const = 0;
    virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    // Runs `action` on the main thread at the next frame.
    virtual void runOnMainThread(std::function<void()> action) = 0;

    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               LoadCallback<AppOpenAd> onLoaded) = 0;

    // Consent information, kept on the device between runs.
    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& params, FormCallback onUpdated) = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual void resetConsentInformation() = 0;
    virtual void loadAndShowConsentFormIfRequired(FormCallback onDismissed) = 0;
    // The form again, whatever was answered before, so that the player can change the
    // decision; fails while the consent information has never been updated.
    virtual void showPrivacyOptionsForm(FormCallback onDismissed) = 0;
    virtual void
    loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) = 0;
};

} // namespace sky::nova
