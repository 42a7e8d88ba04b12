// SPDX-License-Identifier: MIT
#include "ads/mob_ads_network.h"

#include <algorithm>
#include <exception>

#include "ads/ad_settings.h"
#include "ads/consent_controller.h"
#include "platform/ads/ads_platform.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

using namespace sky;
using namespace skylift;

// Runs banners, interstitials and rewarded ads over two networks, nova first and vexa as the
// fallback, from one instance per world. start() gathers consent, InitializeAds() starts both
// networks, and their callbacks load the first ads. Requests to load pass through adsAllowed(), so
// nothing is fetched before consent permits it. Closed ads are replaced by their own callbacks,
// while update() counts down the retries and hides or restores banners as scenes change. A
// rewarded offer lives in pending_ until answerRewarded() settles it.
SKY_CLASS(MobAdsNetwork, r) {
    declareEnum<BannerStatus>({"Show", "Hide"});
    declareEnum<AdSizes>({"Banner", "SmartBanner"});
    declareEnum<nova::AdPosition>(
        {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"});
    r.field("PackageName", &MobAdsNetwork::PackageName);
    r.field("StoreLinkPrefix", &MobAdsNetwork::StoreLinkPrefix);
    r.field("TestMode", &MobAdsNetwork::TestMode);
    r.field("VexaIdAndroid", &MobAdsNetwork::VexaIdAndroid);
    r.field("RewardedPlacementId", &MobAdsNetwork::RewardedPlacementId);
    r.field("InterstitialPlacementId", &MobAdsNetwork::InterstitialPlacementId);
    r.field("_bannerType", &MobAdsNetwork::_bannerType);
    r.field("_bannerPosition", &MobAdsNetwork::_bannerPosition);
    r.field("statusOfBanner", &MobAdsNetwork::statusOfBanner);
    r.field("Novamob_Banner", &MobAdsNetwork::Novamob_Banner);
    r.field("_customBannerPosition", &MobAdsNetwork::_customBannerPosition);
    r.field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner);
    r.field("Novamob_Custom_Banner", &MobAdsNetwork::Novamob_Custom_Banner);
    r.field("Novamob_Interstitial1", &MobAdsNetwork::Novamob_Interstitial1);
    r.field("Novamob_Rewarded", &MobAdsNetwork::Novamob_Rewarded);
    r.field("_consentController", &MobAdsNetwork::_consentController);
    r.field("HideBannersInScenes", &MobAdsNetwork::HideBannersInScenes);
    r.field("_gameId", &MobAdsNetwork::_gameId);
    r.field("isCustomBannerLoaded", &MobAdsNetwork::isCustomBannerLoaded);
    r.field("isRewardedAdLoaded", &MobAdsNetwork::isRewardedAdLoaded);
    r.field("VexaRetrySeconds", &MobAdsNetwork::VexaRetrySeconds);
    r.field("ConsentRetrySeconds", &MobAdsNetwork::ConsentRetrySeconds);
    r.property("rewardedPending", &MobAdsNetwork::rewardedPending, &MobAdsNetwork::setRewardedPending);

    r.op("InitializeAds", &MobAdsNetwork::InitializeAds);
    r.op("ShowBanner", &MobAdsNetwork::ShowBanner);
    r.op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
    r.op("ShowVexaInterstitial", &MobAdsNetwork::ShowVexaInterstitial);
    r.op("RateUs", &MobAdsNetwork::RateUs);
    r.op("ShowPrivacyOptionsForm",
         static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowPrivacyOptionsForm));
    r.op("HideBanner", &MobAdsNetwork::HideBanner);
    r.op("RemoveBanner", &MobAdsNetwork::RemoveBanner);
    r.op("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner);
    r.op("HideCustomBanner", &MobAdsNetwork::HideCustomBanner);
    r.op("ShowRewardedAd", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowRewardedAd));
    r.op("ShowVexaRewarded", &MobAdsNetwork::ShowVexaRewarded);
    r.op("LoadVexaInterstitial", &MobAdsNetwork::LoadVexaInterstitial);
    r.op("LoadVexaRewarded", &MobAdsNetwork::LoadVexaRewarded);
    r.op("RequestBanner", &MobAdsNetwork::RequestBanner);
    r.op("RequestCustomBanner", &MobAdsNetwork::RequestCustomBanner);
    r.op("RequestInterstitial1", &MobAdsNetwork::RequestInterstitial1);
    r.op("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd);
    r.op("InitializeConsentBasedAds", &MobAdsNetwork::InitializeConsentBasedAds);
    r.op("InitializeNovaAdsConsent", &MobAdsNetwork::InitializeNovaAdsConsent);
}

nova::NovaAds& MobAdsNetwork::nova() {
    return engine().ads().nova();
}
vexa::VexaAds& MobAdsNetwork::vexa() {
    return engine().ads().vexa();
}

// The controller set in the scene wins over the getBehaviour() lookup. The result can be null, so
// callers check it.
ConsentController* MobAdsNetwork::consent() {
    if (_consentController) return _consentController.get();
    return getBehaviour<ConsentController>();
}

// ---- singleton and start-up ---------------------------------------------------------------

MobAdsNetwork*& MobAdsNetwork::slot(sky::World& world) {
    return world.slot<MobAdsNetwork>();
}

void MobAdsNetwork::awake() {
    engine().keepAcrossLoads(sceneObject());
    // The first instance to wake owns the world's slot. A later one marks itself and destroys its
    // scene object, and it returns before any identifiers are filled in. start() tests the mark
    // and update() tests the slot, so a duplicate never requests ads from there.
    if (slot(world()) && slot(world()) != this) {
        duplicate_ = true;
        engine().destroy(sceneObject());
        return;
    }
    slot(world()) = this;
    // Identifiers the scene leaves empty are the build's.
    auto orBuild = [](std::string& v, const char* build) {
        if (v.empty()) v = build;
    };
    orBuild(PackageName, ad_settings::kPackageName);
    orBuild(VexaIdAndroid, ad_settings::kVexaGameId);
    orBuild(Novamob_Banner, ad_settings::kBanner);
    orBuild(Novamob_Custom_Banner, ad_settings::kCustomBanner);
    orBuild(Novamob_Interstitial1, ad_settings::kInterstitial);
    orBuild(Novamob_Rewarded, ad_settings::kRewarded);
    orBuild(StoreLinkPrefix, ad_settings::kStoreLinkPrefix);
}

void MobAdsNetwork::start() {
    if (duplicate_ || slot(world()) != this) return;
    InitializeConsentBasedAds();
}

void MobAdsNetwork::onDestroy() {
    // Only the owner clears the slot; otherwise the end of a duplicate would unregister the live
    // instance.
    if (slot(world()) == this) slot(world()) = nullptr;
    // The vexa calls are given a plain this pointer as their listener, not a Ref, so it has to be
    // withdrawn before the object goes away.
    vexa().forgetListener(this);
}

void MobAdsNetwork::InitializeConsentBasedAds() {
    ConsentController* cc = consent();
    if (!cc) {
        engine().log().error(
            "MobAdsNetwork: no ConsentController is set in _consentController; ads are not started");
        return;
    }
    // If the status already allows ads they start at once, without waiting for the consent update.
    // The update is requested in either case, and its callback may start ads too.
    if (cc->CanRequestAds()) InitializeAds();
    InitializeNovaAdsConsent();
}

void MobAdsNetwork::InitializeNovaAdsConsent() {
    ConsentController* cc = consent();
    if (!cc) return;
    Ref<MobAdsNetwork> self(this);
    Ref<ConsentController> controller(cc);
    cc->GatherConsent([self, controller](std::optional<std::string> error) {
        if (!self) return;
        Engine& e = self->engine();
        if (error) {
            e.log().error("Failed to gather consent with error: " + *error);
            e.prefs().setInt("Consent", 0);
        } else {
            e.log().info("NovaAds consent updated.");
        }
        // The status decides, not the error. If the update fails but the status is still Obtained,
        // ads start and the retry is cancelled. A failure without such a status sets the countdown
        // that update() runs. With no error and no permission, nothing more is scheduled here.
        if (controller && controller->CanRequestAds()) {
            self->consentRetry_ = -1;
            self->InitializeAds();
        } else if (error) {
            // No decision yet (most often no connection): ask again later, so that the
            // form is offered once the connection is back.
            self->consentRetry_ = self->ConsentRetrySeconds;
        }
    });
}

// The gate for ad requests. A missing controller counts as no permission. The status is read
// afresh on each call, so a changed decision takes effect at the next request, while toldWaiting_
// keeps the log to a single line however often the gate refuses.
bool MobAdsNetwork::adsAllowed() {
    ConsentController* cc = consent();
    if (cc && cc->CanRequestAds()) return true;
    if (!toldWaiting_) {
        engine().log().info("MobAdsNetwork: no ad is requested until the player's consent is settled");
        toldWaiting_ = true;
    }
    return false;
}

// ---- initialisation -----------------------------------------------------------------------

void MobAdsNetwork::InitializeAds() {
    if (!adsAllowed()) return;
    nova().setRaiseAdEventsOnMainThread(true);
    Ref<MobAdsNetwork> self(this);
    nova().initialize([self](const nova::InitializationStatus& status) {
        if (self) self->InitComplete(status);
    });
    _gameId = VexaIdAndroid;
    // The second network is started once only and where it is supported.
    // OnInitializationComplete() then loads its placements, independently of nova's
    // InitComplete().
    if (!vexa().isInitialized() && vexa().isSupported()) vexa().initialize(_gameId, TestMode, this);
}

void MobAdsNetwork::InitComplete(const nova::InitializationStatus&) {
    Ref<MobAdsNetwork> self(this);
    // The work is moved to the main thread, and self is tested there because the object may have
    // gone in the meantime. initialized is set before the first loads and tells
    // ShowPrivacyOptionsForm() that ads need no further start.
    nova().runOnMainThread([self] {
        if (!self) return;
        self->initialized = true;
        self->RequestBanner();
        self->RequestCustomBanner();
        self->RequestInterstitial1();
        self->CreateAndLoadRewardedAd();
    });
}

nova::AdRequest MobAdsNetwork::CreateAdRequest() {
    return nova::AdRequest{};
}

// ---- main banner ----------------------------------------------------------------------------

void MobAdsNetwork::RequestBanner() {
    if (!adsAllowed()) return;
    // A new request replaces the view, so the old one is destroyed first to keep two banners from
    // existing at once.
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    nova::AdSize size = _bannerType == AdSizes::Banner ? nova::AdSize::Banner() : nova::AdSize::SmartBanner();
    bannerView = nova().createBannerView(Novamob_Banner, size, _bannerPosition);
    Ref<MobAdsNetwork> self(this);
    // The handler is set before loadAd(), so that the loaded event cannot arrive without one.
    bannerView->onBannerAdLoaded = [self] {
        if (self) self->BannerAdLoaded();
    };
    bannerView->loadAd(CreateAdRequest());
}

void MobAdsNetwork::BannerAdLoaded() {
    // Visibility is decided when the ad arrives, not when it was requested: a HideBanner() call or
    // a change to a banner-free scene during the load still keeps it hidden.
    if (statusOfBanner == BannerStatus::Hide || bannersHeld_) {
        if (bannerView) bannerView->hide();
    } else {
        ShowBanner();
    }
}

void MobAdsNetwork::ShowBanner() {
    // The wish is recorded before anything else and survives a hold. If ShowBanner() is called in
    // a scene listed in HideBannersInScenes, the view stays hidden but the status is Show, so
    // followScene() shows it on leaving. Without a view a new one is requested, and
    // BannerAdLoaded() comes back here once it has loaded.
    statusOfBanner = BannerStatus::Show;
    try {
        if (bannerView && bannersHeld_)
            bannerView->hide();
        else if (bannerView)
            bannerView->show();
        else
            RequestBanner();
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

void MobAdsNetwork::HideBanner() {
    // The view is kept and only hidden, so ShowBanner() can bring it back without a new load. The
    // status also applies to a banner still loading.
    statusOfBanner = BannerStatus::Hide;
    if (bannerView) bannerView->hide();
}

void MobAdsNetwork::RemoveBanner() {
    if (!bannerView) return;
    try {
        // The view is moved out of the member first, so bannerView is already null if destroy()
        // throws. statusOfBanner is left alone; a later ShowBanner() requests a new view.
        auto view = std::move(bannerView);
        bannerView.reset();
        view->destroy();
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

// ---- custom banner --------------------------------------------------------------------------

void MobAdsNetwork::RequestCustomBanner() {
    if (!adsAllowed()) return;
    // The same replace, attach and load order as RequestBanner(), with its own view and status, so
    // that either banner can be shown or hidden without touching the other.
    if (customBannerView) {
        customBannerView->destroy();
        customBannerView.reset();
    }
    customBannerView = nova().createBannerView(Novamob_Custom_Banner, nova::AdSize::MediumRectangle(),
                                               _customBannerPosition);
    Ref<MobAdsNetwork> self(this);
    customBannerView->onBannerAdLoaded = [self] {
        if (self) self->CustomBannerAdLoaded();
    };
    customBannerView->loadAd(CreateAdRequest());
}

void MobAdsNetwork::CustomBannerAdLoaded() {
    if (statusOfCustomBanner == BannerStatus::Hide || bannersHeld_) {
        if (customBannerView) customBannerView->hide();
    } else {
        ShowCustomBanner();
    }
    // Set for a hidden banner as well: it says that an ad has loaded, not that it is visible.
    isCustomBannerLoaded = true;
}

void MobAdsNetwork::ShowCustomBanner() {
    // As in ShowBanner(), the status is stored even while banners are held, and followScene()
    // applies it when the hold ends.
    statusOfCustomBanner = BannerStatus::Show;
    try {
        if (customBannerView && bannersHeld_)
            customBannerView->hide();
        else if (customBannerView)
            customBannerView->show();
        else
            RequestCustomBanner();
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

void MobAdsNetwork::HideCustomBanner() {
    statusOfCustomBanner = BannerStatus::Hide;
    if (customBannerView) customBannerView->hide();
}

// ---- interstitial -----------------------------------------------------------------------------

void MobAdsNetwork::RequestInterstitial1() {
    if (!adsAllowed()) return;
    // The held ad is dropped before the load starts, so ShowInterstitial() falls back to vexa
    // until the new one arrives.
    if (interstitial1) {
        interstitial1->destroy();
        interstitial1.reset();
    }
    Ref<MobAdsNetwork> self(this);
    nova().loadInterstitialAd(
        Novamob_Interstitial1, CreateAdRequest(),
        [self](std::shared_ptr<nova::InterstitialAd> ad, std::optional<nova::AdError> error) {
            if (!self) return;
            Log& log = self->engine().log();
            if (!ad || error) {
                log.error("interstitial ad1 failed to load an ad with error : " +
                          (error ? error->message : std::string()));
                return;
            }
            log.info("Interstitial ad1 loaded with response : ");
            self->interstitial1 = ad;
            // A shown interstitial is spent, so closing it requests the next one. self is tested
            // again because the close can come long after the load.
            ad->onAdFullScreenContentClosed = [self] {
                if (!self) return;
                self->engine().log().info("Interstitial ad1 full screen content closed.");
                self->RequestInterstitial1();
            };
        });
}

void MobAdsNetwork::ShowInterstitial() {
    if (!adsAllowed()) return;
    try {
        // A ready nova ad is shown and the call ends there; its close handler fetches the next.
        // Otherwise vexa shows its placement if it is initialised, or is asked to load it, and
        // nova's ad is requested anew for the next call.
        if (interstitial1 && interstitial1->canShowAd()) {
            interstitial1->show();
            return;
        }
        if (vexa().isInitialized())
            vexa().show(InterstitialPlacementId, this);
        else
            LoadVexaInterstitial();
        RequestInterstitial1();
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

// ---- secondary placements ---------------------------------------------------------------------

void MobAdsNetwork::LoadVexaInterstitial() {
    // Consent is checked here as well as at start-up, because the retries and the show callbacks
    // also load through these methods.
    if (!adsAllowed()) return;
    vexa().load(InterstitialPlacementId, this);
}
void MobAdsNetwork::LoadVexaRewarded() {
    if (!adsAllowed()) return;
    vexa().load(RewardedPlacementId, this);
}

void MobAdsNetwork::ShowVexaInterstitial() {
    if (!adsAllowed()) return;
    try {
        // Nothing is loaded or queued when vexa is not initialised; the call then has no effect.
        if (vexa().isInitialized()) vexa().show(InterstitialPlacementId, this);
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

// ---- rewarded ---------------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    if (!adsAllowed()) return;
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    // Stays set from the request until its callback, so that ShowRewardedAd() does not start a
    // second load while one is running.
    rewardedLoading_ = true;
    Ref<MobAdsNetwork> self(this);
    nova().loadRewardedAd(Novamob_Rewarded, CreateAdRequest(),
                          [self](std::shared_ptr<nova::RewardedAd> ad, std::optional<nova::AdError> error) {
                              if (!self) return;
                              self->rewardedLoading_ = false;
                              Log& log = self->engine().log();
                              if (ad && !error) {
                                  log.info("Rewarded ad loaded with response : ");
                                  self->rewardedAd = ad;
                                  self->isRewardedAdLoaded = true;
                                  // If the reward was reported, pending_ is already empty and the
                                  // answer below changes nothing. If the player closed the ad
                                  // early, it drops the request without calling success or fail,
                                  // and the next offer can be accepted.
                                  ad->onAdFullScreenContentClosed = [self] {
                                      if (!self) return;
                                      // The reward, when earned, has been reported before the close.
                                      self->answerRewarded(Answer::Nothing);
                                      self->CreateAndLoadRewardedAd();
                                      self->engine().log().info("Rewarded ad full screen content closed.");
                                  };
                                  // An ad that could not open is answered with Fail, so the
                                  // caller's fail callback runs, and it is replaced just as a
                                  // closed one is.
                                  ad->onAdFullScreenContentFailed = [self](const nova::AdError& err) {
                                      if (!self) return;
                                      self->engine().log().error(
                                          "Rewarded ad failed to open full screen content with error : " +
                                          err.message);
                                      self->answerRewarded(Answer::Fail);
                                      self->CreateAndLoadRewardedAd();
                                  };
                              } else {
                                  log.error("Rewarded ad failed to load an ad with error : " +
                                            (error ? error->message : std::string()));
                                  self->isRewardedAdLoaded = false;
                              }
                          });
}

void MobAdsNetwork::answerRewarded(Answer a) {
    // The request leaves pending_ before any callback runs, so a success or fail callback may
    // itself call ShowRewardedAd() without being refused. The answered flag and the empty pending_
    // limit each request to one answer: after Reward, a following Nothing from the close finds no
    // request. Answer::Nothing calls neither callback.
    auto req = std::move(pending_);
    pending_.reset();
    if (!req || req->answered) return;
    req->answered = true;
    if (a == Answer::Reward && req->success) req->success();
    if (a == Answer::Fail && req->fail) req->fail();
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> success, std::function<void()> fail) {
    // One ad at a time: a second offer answered while the first ad is on its way would
    // otherwise be paid the first one's reward and leave its own popup behind.
    if (pending_) {
        engine().log().warning(
            "MobAdsNetwork: a rewarded ad is already on its way; the new request is refused");
        // A refusal runs the new caller's own fail and leaves pending_ as it is, so the first
        // offer can still be paid.
        if (fail) fail();
        return;
    }
    if (!adsAllowed()) {
        if (fail) fail();
        return;
    }
    // Copies are kept for ShowVexaRewarded(). They must be taken here, because the next statement
    // but one moves both arguments into the request.
    successAction = success;
    failAction = fail;
    pending_ = std::make_shared<RewardedRequest>(RewardedRequest{std::move(success), std::move(fail)});
    // pending_ is filled before any show() below, so that whichever callback answers finds the
    // request.
    try {
        // The flag alone is not enough: CreateAndLoadRewardedAd() drops the ad without clearing
        // it, so during a reload the flag can be true while rewardedAd is null.
        if (isRewardedAdLoaded && rewardedAd && rewardedAd->canShowAd()) {
            Ref<MobAdsNetwork> self(this);
            // Ties the reward to this request. Once the request is answered the weak pointer
            // expires, so a late reward cannot pay a newer offer. The expired() test matters
            // because lock() would then give null, which would equal an empty pending_.
            std::weak_ptr<RewardedRequest> req = pending_;
            rewardedAd->show([self, req](const nova::Reward&) {
                if (self && !req.expired() && self->pending_ == req.lock())
                    self->answerRewarded(Answer::Reward);
            });
            return;
        }
        // A held ad that can no longer be shown (it expired, or was shown) is replaced.
        if (isRewardedAdLoaded && !rewardedLoading_) CreateAndLoadRewardedAd();
        // The request stays pending after this show(). OnVexaAdsShowComplete() or
        // OnVexaAdsShowFailure() answers it, matched by RewardedPlacementId.
        if (vexa().isInitialized()) {
            vexa().show(RewardedPlacementId, this);
            return;
        }
        // Neither network can show an ad, so the caller hears of it now rather than after a load.
        // The load that follows serves the next offer and is skipped if one is already under way.
        answerRewarded(Answer::Fail);
        if (!rewardedLoading_) CreateAndLoadRewardedAd();
    } catch (const std::exception& e) {
        engine().log().info(e.what());
        // An exception must also end the request; left in pending_, it would have every later
        // offer refused.
        answerRewarded(Answer::Fail);
    }
}

// Shows an ad without a request: the reward callback is empty, and successAction and failAction
// are neither called nor replaced. With no ad ready it only starts a load, so a further call is
// needed to show it.
void MobAdsNetwork::ShowRewardedAd() {
    try {
        if (rewardedAd && rewardedAd->canShowAd()) {
            rewardedAd->show([](const nova::Reward&) {});
            return;
        }
        CreateAndLoadRewardedAd();
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

void MobAdsNetwork::ShowVexaRewarded() {
    // Repeats the last accepted offer with its stored callbacks through the full path, so a ready
    // nova ad is still preferred to vexa. While a request is pending it is refused like any other.
    ShowRewardedAd(successAction, failAction);
}

// ---- privacy options -------------------------------------------------------------------------

void MobAdsNetwork::ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> onComplete) {
    ConsentController* cc = consent();
    if (!cc) {
        engine().log().error("MobAdsNetwork: no ConsentController is set in _consentController");
        // The caller gets an answer on this path too, so a screen waiting for onComplete does not
        // hang.
        if (onComplete) onComplete(std::string("The privacy options are not available."));
        return;
    }
    Ref<MobAdsNetwork> self(this);
    Ref<ConsentController> controller(cc);
    // onComplete is called even when this object is gone; only logging and starting ads depend on
    // self. Ads start here when there was no error, initialized is still false and the controller
    // now permits them, for example after a first refusal is changed.
    cc->ShowPrivacyOptionsForm([self, controller, onComplete](std::optional<std::string> error) {
        if (self) {
            if (error)
                self->engine().log().warning("Failed to show the privacy options with error: " + *error);
            else
                self->engine().log().info("Privacy options updated.");
            // A decision that now allows ads starts them, if nothing else has yet.
            if (!error && !self->initialized && controller && controller->CanRequestAds())
                self->InitializeAds();
        }
        if (onComplete) onComplete(error);
    });
}

void MobAdsNetwork::ShowPrivacyOptionsForm() {
    ShowPrivacyOptionsForm(nullptr);
}

// ---- store ------------------------------------------------------------------------------------

void MobAdsNetwork::RateUs() {
    // A prefix P and a package name N open P?id=N, so StoreLinkPrefix must not bring a query part
    // of its own.
    engine().device().openUrl(StoreLinkPrefix + "?id=" + PackageName);
}

// ---- secondary network listener ---------------------------------------------------------------

void MobAdsNetwork::OnInitializationComplete() {
    // Both placements are loaded in advance, because the show calls elsewhere expect an ad to be
    // waiting.
    LoadVexaInterstitial();
    LoadVexaRewarded();
    engine().log().info("VexaAds OnInitializationComplete");
}
void MobAdsNetwork::OnInitializationFailed(vexa::InitializationError, const std::string&) {
    engine().log().info("VexaAds OnInitializationFailed");
}
void MobAdsNetwork::OnVexaAdsAdLoaded(const std::string&) {
    engine().log().info("VexaAds OnVexaAdsAdLoaded");
}
void MobAdsNetwork::OnVexaAdsFailedToLoad(const std::string& placementId, vexa::LoadError,
                                          const std::string&) {
    // The load is not repeated at once: retryVexaLoad() sets a countdown, so a lasting failure,
    // such as no connection, leads to spaced attempts instead of a tight loop.
    retryVexaLoad(placementId);
    engine().log().info("VexaAds OnVexaAdsFailedToLoad");
}
void MobAdsNetwork::OnVexaAdsShowFailure(const std::string& placementId, vexa::ShowError,
                                         const std::string&) {
    // Only the rewarded placement has a caller waiting for an answer; a failed interstitial is
    // just loaded again.
    if (placementId == RewardedPlacementId) {
        answerRewarded(Answer::Fail);
        // Not ready, or the video broke off: a fresh one is needed either way.
        LoadVexaRewarded();
    } else if (placementId == InterstitialPlacementId) {
        LoadVexaInterstitial();
    }
    engine().log().info("VexaAds OnVexaAdsShowFailure");
}
void MobAdsNetwork::OnVexaAdsShowStart(const std::string&) {
    engine().log().info("VexaAds OnVexaAdsShowStart");
}
void MobAdsNetwork::OnVexaAdsShowClick(const std::string&) {
    engine().log().info("VexaAds OnVexaAdsShowClick");
}
void MobAdsNetwork::OnVexaAdsShowComplete(const std::string& placementId, vexa::ShowCompletionState state) {
    // Either placement is spent once shown, so the next ad is loaded. For a rewarded video the
    // answer comes first. Any state but Completed gives Answer::Nothing, which frees pending_
    // without running the fail callback.
    if (placementId == InterstitialPlacementId) {
        LoadVexaInterstitial();
    } else if (placementId == RewardedPlacementId) {
        // Only a video watched to its end earns the reward.
        answerRewarded(state == vexa::ShowCompletionState::Completed ? Answer::Reward : Answer::Nothing);
        LoadVexaRewarded();
    }
    engine().log().info("VexaAds OnVexaAdsShowComplete");
}

// ---- retrying the video network -----------------------------------------------------------

void MobAdsNetwork::retryVexaLoad(const std::string& placementId) {
    // A negative timer means that no retry is waiting. A failure during a countdown leaves it
    // alone: with a 30 s delay and a second failure after 10 s, the retry still comes 20 s later.
    // Unknown placements are ignored.
    if (placementId == InterstitialPlacementId && vexaInterstitialRetry_ < 0)
        vexaInterstitialRetry_ = VexaRetrySeconds;
    else if (placementId == RewardedPlacementId && vexaRewardedRetry_ < 0)
        vexaRewardedRetry_ = VexaRetrySeconds;
}

void MobAdsNetwork::followScene() {
    const std::string& scene = engine().scenes().activeScene();
    // The scene list is searched only when the active scene's name changes, not on every frame.
    if (scene == lastScene_) return;
    lastScene_ = scene;
    bool hold =
        std::find(HideBannersInScenes.begin(), HideBannersInScenes.end(), scene) != HideBannersInScenes.end();
    // Moving between two scenes that both hide banners, or both allow them, leaves the views
    // untouched.
    if (hold == bannersHeld_) return;
    bannersHeld_ = hold;
    // A hold overrides the wanted status but does not change it. When the hold ends, a banner with
    // status Show returns and one with Hide stays hidden. A missing view is skipped; its load
    // callback reads bannersHeld_ itself.
    auto apply = [&](std::shared_ptr<nova::BannerView>& view, BannerStatus status) {
        if (!view) return;
        if (hold || status == BannerStatus::Hide)
            view->hide();
        else
            view->show();
    };
    apply(bannerView, statusOfBanner);
    apply(customBannerView, statusOfCustomBanner);
}

void MobAdsNetwork::update() {
    if (slot(world()) != this) return;
    followScene();
    // Real time: a frozen level must not hold the retries back.
    float dt = engine().time().unscaledDeltaTime;
    // Counts one timer down and fires once. From 0.5 s with frames of 0.2 s it goes to 0.3, 0.1
    // and -0.1, and loads on the third frame. The timer returns to -1 before the load, so that a
    // new failure can set it again. If vexa is not initialised the retry is dropped, and
    // OnInitializationComplete() does the loading.
    auto tick = [&](float& left, void (MobAdsNetwork::*load)()) {
        if (left < 0) return;
        left -= dt;
        if (left > 0) return;
        left = -1;
        if (vexa().isInitialized()) (this->*load)();
    };
    tick(vexaInterstitialRetry_, &MobAdsNetwork::LoadVexaInterstitial);
    tick(vexaRewardedRetry_, &MobAdsNetwork::LoadVexaRewarded);
    // Fires on the frame that takes the timer below zero, and being negative then keeps it from
    // firing again. From 1 s with frames of 0.5 s it passes 0.5 and 0 and asks at -0.5. Another
    // failed update sets the countdown anew.
    if (consentRetry_ >= 0) {
        consentRetry_ -= dt;
        if (consentRetry_ < 0) InitializeNovaAdsConsent();
    }
}
