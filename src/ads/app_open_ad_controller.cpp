// SPDX-License-Identifier: MIT
#include "ads/app_open_ad_controller.h"

#include "ads/ad_settings.h"
#include "platform/ads/ads_platform.h"
#include "platform/engine.h"
#include "platform/log/log.h"

using namespace sky;

// Keeps a full-screen ad ready by reloading after each one closes. start() initialises the ad
// library, whose callback runs LoadAppOpenAd(); the load callback stores the ad in appOpenAd and
// hands it to RegisterEventHandlers(), whose closed handler calls LoadAppOpenAd() again.
// ShowAppOpenAd() only uses what that loop has left in appOpenAd. The callbacks test their Ref
// first, so one that arrives after the controller is gone does nothing.
SKY_CLASS(AppOpenAdController, r) {
    r.field("_adUnitId", &AppOpenAdController::_adUnitId);
    r.op("LoadAppOpenAd", &AppOpenAdController::LoadAppOpenAd);
    r.op("ShowAppOpenAd", &AppOpenAdController::ShowAppOpenAd);
}

void AppOpenAdController::start() {
    if (_adUnitId.empty()) _adUnitId = skylift::ad_settings::kAppOpen;
    Ref<AppOpenAdController> self(this);
    engine().ads().nova().initialize([self](const nova::InitializationStatus&) {
        if (self) self->LoadAppOpenAd();
    });
}

void AppOpenAdController::LoadAppOpenAd() {
    // The held ad is given up before its replacement is requested, so until the load succeeds
    // appOpenAd is null and ShowAppOpenAd() only logs an error.
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    engine().log().info("Loading the app open ad.");
    Ref<AppOpenAdController> self(this);
    engine().ads().nova().loadAppOpenAd(
        _adUnitId, nova::AdRequest{},
        [self](std::shared_ptr<nova::AppOpenAd> ad, std::optional<nova::AdError> error) {
            if (!self) return;
            Log& log = self->engine().log();
            // A missing ad counts as a failure even without an error object, in which case the
            // logged message is empty.
            if (error || !ad) {
                log.error("app open ad failed to load an ad with error : " +
                          (error ? error->message : std::string()));
                return;
            }
            log.info("App open ad loaded with response : " + ad->responseInfo().toString());
            self->appOpenAd = ad;
            self->RegisterEventHandlers(ad);
        });
}

void AppOpenAdController::RegisterEventHandlers(const std::shared_ptr<nova::AppOpenAd>& ad) {
    Ref<AppOpenAdController> self(this);
    auto log = [self](LogLevel level, const std::string& text) {
        if (self) self->engine().log().write(level, text);
    };
    ad->onAdPaid = [log](const nova::AdValue& v) {
        log(LogLevel::Info, "App open ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    };
    ad->onAdImpressionRecorded = [log] { log(LogLevel::Info, "App open ad recorded an impression."); };
    ad->onAdClicked = [log] { log(LogLevel::Info, "App open ad was clicked."); };
    ad->onAdFullScreenContentOpened = [log] {
        log(LogLevel::Info, "App open ad full screen content opened.");
    };
    // Closing is the one ad event that starts the next load; the other handlers only log.
    ad->onAdFullScreenContentClosed = [log, self] {
        log(LogLevel::Info, "App open ad full screen content closed.");
        if (self) self->LoadAppOpenAd();
    };
    ad->onAdFullScreenContentFailed = [log](const nova::AdError& e) {
        log(LogLevel::Error, "App open ad failed to open full screen content with error : " + e.message);
    };
}

void AppOpenAdController::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->canShowAd()) {
        engine().log().info("Showing app open ad.");
        appOpenAd->show();
    } else {
        engine().log().error("App open ad is not ready yet.");
    }
}
