#include "platform/ads/ads_simulation.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_simulator.h"
#include "platform/ads/sim_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/log/log.h"

namespace sky {

const char* adScreenName(AdScreen s) {
    switch (s) {
    case AdScreen::None:
        return "none";
    case AdScreen::Interstitial:
        return "interstitial";
    case AdScreen::Rewarded:
        return "rewarded";
    case AdScreen::AppOpen:
        return "appOpen";
    case AdScreen::VexaInterstitial:
        return "vexaInterstitial";
    case AdScreen::VexaRewarded:
        return "vexaRewarded";
    case AdScreen::ConsentForm:
        return "consentForm";
    }
    return "none";
}

namespace {

std::string storageFile(const Engine& e) {
    const std::string& dir = e.options().dataDir;
    if (dir.empty() || dir == ":memory:") return {};
    return dir + "/ads_consent.json";
}

} // namespace

// ---- set-up ---------------------------------------------------------------------------

AdsSimulation::AdsSimulation(Engine& e) : engine_(e), rng_(e.options().seed ^ 0xAD5u) {
    const Settings& s = e.settings();
    AdsConfig& c = config;
    c.fillRate = s.get<float>("/ads/fillRate", c.fillRate);
    c.loadLatency = s.get<float>("/ads/loadLatency", c.loadLatency);
    c.initDelay = s.get<float>("/ads/initDelay", c.initDelay);
    c.offline = s.get<bool>("/ads/offline", c.offline);
    c.consentRequired = s.get<bool>("/ads/consentRequired", c.consentRequired);
    c.vexaSupported = s.get<bool>("/ads/vexaSupported", c.vexaSupported);
    c.interstitialCloseDelay = s.get<float>("/ads/interstitialCloseDelay", c.interstitialCloseDelay);
    c.rewardedSeconds = s.get<float>("/ads/rewardedSeconds", c.rewardedSeconds);
    c.videoSeconds = s.get<float>("/ads/videoSeconds", c.videoSeconds);
    c.headlessAutoClose = s.get<float>("/ads/headlessAutoClose", c.headlessAutoClose);
    c.bannerId = s.get<std::string>("/ads/ids/banner", c.bannerId);
    c.customBannerId = s.get<std::string>("/ads/ids/customBanner", c.customBannerId);
    c.interstitialId = s.get<std::string>("/ads/ids/interstitial", c.interstitialId);
    c.rewardedId = s.get<std::string>("/ads/ids/rewarded", c.rewardedId);
    c.appOpenId = s.get<std::string>("/ads/ids/appOpen", c.appOpenId);
    c.vexaGameId = s.get<std::string>("/ads/ids/vexaGame", c.vexaGameId);
    c.testDeviceId = s.get<std::string>("/ads/ids/testDevice", c.testDeviceId);
    c.storeLinkPrefix = s.get<std::string>("/ads/storeLinkPrefix", c.storeLinkPrefix);
    // Ads switched off in the settings: the networks behave as if there were no connection.
    if (!s.get<bool>("/ads/enabled", true)) c.offline = true;
    c.fillRate = std::clamp(c.fillRate, 0.f, 1.f);
    c.loadLatency = std::max(c.loadLatency, 0.f);
    c.initDelay = std::max(c.initDelay, 0.f);

    const auto& args = e.options().args;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--ads") continue;
        const std::string& mode = args[i + 1];
        if (mode == "online") {
            c.offline = false;
            c.fillRate = 1;
        } else if (mode == "offline") {
            c.offline = true;
        } else if (mode == "nofill") {
            c.offline = false;
            c.fillRate = 0;
        } else {
            e.log().warning("--ads " + mode + ": expected online, offline or nofill; the ads stay online");
        }
    }
    consentPath_ = storageFile(e);
    loadConsent();
}

AdsSimulation::~AdsSimulation() = default;

// ---- the queue --------------------------------------------------------------------------

void AdsSimulation::post(float delay, std::function<void()> fn, const void* owner) {
    queue_.push_back(Event{delay, engine_.time().frameCount, std::move(fn), owner});
}

void AdsSimulation::frame(float realDelta) {
    int64_t now = engine_.time().frameCount;
    std::vector<Event> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->frame < now) {
            it->remaining -= realDelta;
            if (it->remaining <= 1e-6f) {
                due.push_back(std::move(*it));
                it = queue_.erase(it);
                continue;
            }
        }
        ++it;
    }
    for (auto& ev : due) {
        // An earlier event may have let its listener go.
        if (ev.owner && forgotten_.count(ev.owner)) continue;
        if (engine_.suspended()) {
            // An earlier event put a screen up: the rest waits until the game runs again.
            post(0, std::move(ev.fn), ev.owner);
            continue;
        }
        ev.fn();
    }
    drawBanners();
}

void AdsSimulation::suspendedFrame(float realDelta) {
    if (screen_) {
        screen_->time += realDelta;
        if (screen_->kind == AdScreen::Rewarded && screen_->time >= config.rewardedSeconds)
            screen_->earned = true;
        if ((screen_->kind == AdScreen::VexaInterstitial || screen_->kind == AdScreen::VexaRewarded) &&
            screen_->time >= config.videoSeconds)
            screen_->earned = true;
        if (engine_.headless() && config.headlessAutoClose > 0 && screen_->kind != AdScreen::ConsentForm &&
            screen_->time >= config.headlessAutoClose) {
            watchToEnd();
            return;
        }
    }
    drawBanners();
    drawScreen();
}

bool AdsSimulation::fills() {
    std::uniform_real_distribution<float> d(0, 1);
    return d(rng_) < config.fillRate;
}

std::optional<nova::AdError> AdsSimulation::loadError(const std::string& unit) {
    if (unit.empty())
        return nova::AdError{kErrorInvalidRequest, "Invalid request: the ad unit identifier is empty."};
    if (config.offline) return nova::AdError{kErrorNetwork, "Network error: no connection to the ad server."};
    if (!fills()) return nova::AdError{kErrorNoFill, "No fill: the ad server had no ad to show."};
    return std::nullopt;
}

// ---- the screen over the game -----------------------------------------------------------

bool AdsSimulation::present(Screen s) {
    if (screen_) return false;
    formFocus_ = 0;
    screen_ = std::make_unique<Screen>(std::move(s));
    audioWasPaused_ = engine_.audio().paused();
    engine_.audio().setPaused(true);
    engine_.setSuspended(true);
    ensureSimulatorObject();
    // Without a window nobody clicks: say how a script answers, since the game now waits.
    if (engine_.headless())
        engine_.log().info(std::string("ads: the ") + adScreenName(screen_->kind) +
                           " covers the game until answered (call AdSimulator " +
                           (screen_->kind == AdScreen::ConsentForm ? "AgreeConsent or DeclineConsent)"
                                                                   : "CloseAd, WatchToEnd or SkipAd)"));
    return true;
}

void AdsSimulation::dismiss(bool completed) {
    if (!screen_) return;
    auto s = std::move(screen_);
    engine_.setSuspended(false);
    engine_.audio().setPaused(audioWasPaused_);
    if (s->onClose) s->onClose(completed);
}

float AdsSimulation::closeDelay() const {
    switch (screen_ ? screen_->kind : AdScreen::None) {
    case AdScreen::Interstitial:
    case AdScreen::AppOpen:
        return config.interstitialCloseDelay;
    case AdScreen::VexaInterstitial:
        return std::min(config.interstitialCloseDelay, config.videoSeconds);
    default:
        return 0; // rewarded ads may be left early, without their reward
    }
}

bool AdsSimulation::closable() const {
    return screen_ && screen_->kind != AdScreen::ConsentForm && screen_->time >= closeDelay();
}

bool AdsSimulation::closeAd() {
    if (!screen_ || screen_->kind == AdScreen::ConsentForm) return false;
    if (screen_->kind == AdScreen::Interstitial || screen_->kind == AdScreen::AppOpen) {
        dismiss(true);
        return true;
    }
    dismiss(screen_->earned);
    return true;
}

bool AdsSimulation::watchToEnd() {
    if (!screen_ || screen_->kind == AdScreen::ConsentForm) return false;
    screen_->earned = true;
    dismiss(true);
    return true;
}

bool AdsSimulation::clickAd() {
    if (!screen_ || !screen_->onClick) return false;
    screen_->onClick();
    return true;
}

bool AdsSimulation::skipAd() {
    if (!screen_ || screen_->kind == AdScreen::ConsentForm) return false;
    dismiss(screen_->kind == AdScreen::Interstitial || screen_->kind == AdScreen::AppOpen);
    return true;
}

bool AdsSimulation::answerConsent(bool agree) {
    if (!screen_ || screen_->kind != AdScreen::ConsentForm) return false;
    auto s = std::move(screen_);
    engine_.setSuspended(false);
    engine_.audio().setPaused(audioWasPaused_);
    if (s->onAnswer) s->onAnswer(agree);
    return true;
}

void AdsSimulation::ensureSimulatorObject() {
    if (simulatorObject_) return;
    if (SceneObject* o = engine_.findPath("AdSimulator"); o && o->getBehaviour<AdSimulator>()) {
        simulatorObject_ = Ref<SceneObject>(o);
        return;
    }
    SceneObject& o = engine_.createObject("AdSimulator");
    o.addBehaviour<AdSimulator>();
    engine_.keepAcrossLoads(o);
    simulatorObject_ = Ref<SceneObject>(&o);
}

} // namespace sky
