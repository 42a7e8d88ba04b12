#include "platform/ads/ads_simulation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/ads/ad_simulator.h"
#include "platform/audio/audio.h"
#include "platform/core/atomic_file.h"
#include "platform/core/json_read.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/ui.h"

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

constexpr int kErrorInternal = 0, kErrorInvalidRequest = 1, kErrorNetwork = 2, kErrorNoFill = 3;

std::string storageFile(const Engine& e) {
    const std::string& dir = e.options().dataDir;
    if (dir.empty() || dir == ":memory:") return {};
    return dir + "/ads_consent.json";
}

// ---- ads handed to the game ----

template <class Base> class SimFullScreen : public Base {
  public:
    SimFullScreen(AdsSimulation& sim, AdScreen kind, std::string unit, nova::ResponseInfo info)
        : sim_(&sim), kind_(kind), unit_(std::move(unit)), info_(std::move(info)) {}
    bool canShowAd() const override { return state_ == Loaded; }
    void destroy() override { state_ = Destroyed; }
    nova::ResponseInfo responseInfo() const override { return info_; }

  protected:
    // Copies of the handlers run, so that a handler may destroy or replace the ad.
    template <class... A> void raise(std::function<void(A...)> nova::FullScreenAd::*event, A... args) {
        auto self = self_.lock();
        if (!self) return;
        sim_->post(0, [self, event, args...] {
            auto& me = static_cast<SimFullScreen&>(*self);
            if (me.state_ == Destroyed) return;
            auto handler = (*self).*event;
            if (handler) handler(args...);
        });
    }
    void presentAd(std::function<void(bool)> whenClosed) {
        if (state_ == Destroyed) throw std::logic_error("The ad has been destroyed.");
        if (state_ == Shown) {
            raise<const nova::AdError&>(&nova::FullScreenAd::onAdFullScreenContentFailed,
                                        nova::AdError{kErrorInternal, "The ad has already been shown."});
            return;
        }
        AdsSimulation::Screen s;
        s.kind = kind_;
        s.title = unit_;
        s.onClose = std::move(whenClosed);
        s.onClick = [this, keep = self_.lock()] { raise(&nova::FullScreenAd::onAdClicked); };
        if (!sim_->present(std::move(s))) {
            raise<const nova::AdError&>(&nova::FullScreenAd::onAdFullScreenContentFailed,
                                        nova::AdError{kErrorInternal, "Another ad is being shown."});
            return;
        }
        state_ = Shown;
        raise(&nova::FullScreenAd::onAdFullScreenContentOpened);
        raise(&nova::FullScreenAd::onAdImpressionRecorded);
        raise<const nova::AdValue&>(&nova::FullScreenAd::onAdPaid, nova::AdValue{1200, "USD"});
    }

  public:
    enum State { Loaded, Shown, Destroyed };
    AdsSimulation* sim_;
    AdScreen kind_;
    std::string unit_;
    nova::ResponseInfo info_;
    State state_ = Loaded;
    std::weak_ptr<nova::FullScreenAd> self_;
};

class SimInterstitial : public SimFullScreen<nova::InterstitialAd> {
  public:
    using SimFullScreen::SimFullScreen;
    void show() override {
        presentAd(
            [this, keep = self_.lock()](bool) { raise(&nova::FullScreenAd::onAdFullScreenContentClosed); });
    }
};

class SimAppOpen : public SimFullScreen<nova::AppOpenAd> {
  public:
    using SimFullScreen::SimFullScreen;
    void show() override {
        presentAd(
            [this, keep = self_.lock()](bool) { raise(&nova::FullScreenAd::onAdFullScreenContentClosed); });
    }
};

class SimRewarded : public SimFullScreen<nova::RewardedAd> {
  public:
    using SimFullScreen::SimFullScreen;
    void show(std::function<void(const nova::Reward&)> onReward) override {
        presentAd([this, keep = self_.lock(), onReward = std::move(onReward)](bool completed) {
            if (completed && onReward)
                sim_->post(0, [onReward, keep] {
                    if (static_cast<SimRewarded&>(*keep).state_ != Destroyed)
                        onReward(nova::Reward{"coins", 1});
                });
            raise(&nova::FullScreenAd::onAdFullScreenContentClosed);
        });
    }
};

class SimConsentForm : public nova::ConsentForm {
  public:
    explicit SimConsentForm(std::function<void(bool, nova::FormCallback)> present)
        : present_(std::move(present)) {}
    void show(nova::FormCallback onDismissed) override { present_(true, std::move(onDismissed)); }

  private:
    std::function<void(bool, nova::FormCallback)> present_;
};

} // namespace

class SimBanner : public nova::BannerView {
  public:
    SimBanner(AdsSimulation& sim, std::string unit, nova::AdSize size, nova::AdPosition pos)
        : sim_(sim), unit_(std::move(unit)), size_(size), pos_(pos) {}
    void loadAd(const nova::AdRequest&) override {
        if (destroyed_) return;
        auto self = self_.lock();
        sim_.post(sim_.config.loadLatency, [this, self] {
            if (destroyed_) return;
            if (auto err = sim_.loadError(unit_)) {
                auto h = onBannerAdLoadFailed;
                if (h) h(*err);
                return;
            }
            loaded_ = true;
            auto h = onBannerAdLoaded;
            if (h) h();
        });
    }
    void show() override { shown_ = true; }
    void hide() override { shown_ = false; }
    void destroy() override {
        if (destroyed_) throw std::logic_error("The banner view has already been destroyed.");
        destroyed_ = true;
    }
    bool isLoaded() const override { return loaded_ && !destroyed_; }
    bool isVisible() const override { return isLoaded() && shown_; }
    nova::AdSize size() const override { return size_; }
    nova::AdPosition position() const override { return pos_; }
    const std::string& adUnitId() const override { return unit_; }
    bool destroyed() const { return destroyed_; }

    std::weak_ptr<SimBanner> self_;

  private:
    AdsSimulation& sim_;
    std::string unit_;
    nova::AdSize size_;
    nova::AdPosition pos_;
    bool loaded_ = false;
    bool shown_ = true; // a banner appears when it loads unless hidden first
    bool destroyed_ = false;
};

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

    if (const std::string& mode = e.options().adsMode; !mode.empty()) {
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
    return random01(rng_) < config.fillRate;
}

std::optional<nova::AdError> AdsSimulation::loadError(const std::string& unit) {
    if (unit.empty())
        return nova::AdError{kErrorInvalidRequest, "Invalid request: the ad unit identifier is empty."};
    if (config.offline) return nova::AdError{kErrorNetwork, "Network error: no connection to the ad server."};
    if (!fills()) return nova::AdError{kErrorNoFill, "No fill: the ad server had no ad to show."};
    return std::nullopt;
}

// ---- primary network --------------------------------------------------------------------

void AdsSimulation::initialize(std::function<void(const nova::InitializationStatus&)> onComplete) {
    ++novaInitCalls_;
    nova::InitializationStatus st;
    st.ready = !config.offline;
    st.description = config.offline ? "Network error: the adapters could not be started." : "Ready";
    post(config.initDelay, [onComplete = std::move(onComplete), st] {
        if (onComplete) onComplete(st);
    });
}

void AdsSimulation::runOnMainThread(std::function<void()> action) {
    post(0, std::move(action));
}

std::shared_ptr<nova::BannerView> AdsSimulation::createBannerView(const std::string& unit, nova::AdSize size,
                                                                  nova::AdPosition position) {
    auto b = std::make_shared<SimBanner>(*this, unit, size, position);
    b->self_ = b;
    std::erase_if(banners_, [](const std::weak_ptr<nova::BannerView>& w) {
        auto p = w.lock();
        return !p || static_cast<SimBanner&>(*p).destroyed();
    });
    banners_.push_back(b);
    return b;
}

std::vector<std::shared_ptr<nova::BannerView>> AdsSimulation::banners() const {
    std::vector<std::shared_ptr<nova::BannerView>> out;
    for (auto& w : banners_)
        if (auto p = w.lock(); p && !static_cast<SimBanner&>(*p).destroyed()) out.push_back(p);
    return out;
}

template <class Impl, class Ad>
void AdsSimulation::loadFullScreen(const std::string& unit, nova::LoadCallback<Ad> onLoaded) {
    AdScreen kind = std::is_same_v<Ad, nova::RewardedAd>  ? AdScreen::Rewarded
                    : std::is_same_v<Ad, nova::AppOpenAd> ? AdScreen::AppOpen
                                                          : AdScreen::Interstitial;
    post(config.loadLatency, [this, unit, kind, onLoaded = std::move(onLoaded)] {
        if (!onLoaded) return;
        if (auto err = loadError(unit)) {
            onLoaded(nullptr, err);
            return;
        }
        nova::ResponseInfo info{"sim-" + std::to_string(++responseCounter_), "SimulatedNovaAds"};
        auto ad = std::make_shared<Impl>(*this, kind, unit, info);
        ad->self_ = ad;
        onLoaded(ad, std::nullopt);
    });
}

void AdsSimulation::loadInterstitialAd(const std::string& unit, const nova::AdRequest&,
                                       nova::LoadCallback<nova::InterstitialAd> onLoaded) {
    loadFullScreen<SimInterstitial>(unit, std::move(onLoaded));
}
void AdsSimulation::loadRewardedAd(const std::string& unit, const nova::AdRequest&,
                                   nova::LoadCallback<nova::RewardedAd> onLoaded) {
    loadFullScreen<SimRewarded>(unit, std::move(onLoaded));
}
void AdsSimulation::loadAppOpenAd(const std::string& unit, const nova::AdRequest&,
                                  nova::LoadCallback<nova::AppOpenAd> onLoaded) {
    loadFullScreen<SimAppOpen>(unit, std::move(onLoaded));
}

// ---- consent ----------------------------------------------------------------------------

void AdsSimulation::loadConsent() {
    if (consentPath_.empty()) return;
    std::ifstream in(consentPath_);
    if (!in) return;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        int st = 0;
        if (!j.is_object() || !j.contains("status") || !jsonInt(j["status"], st) || st < 0 || st > 3)
            throw std::runtime_error("status out of range");
        for (const char* flag : {"formAvailable", "personalized"})
            if (j.contains(flag) && !j[flag].is_boolean()) throw std::runtime_error(std::string(flag) + " is not a bool");
        consent_.status = static_cast<nova::ConsentStatus>(st);
        consent_.formAvailable = j.value("formAvailable", false);
        consent_.personalized = j.value("personalized", false);
    } catch (const std::exception& ex) {
        engine_.log().warning(consentPath_ + ": damaged consent information (" + ex.what() +
                              "); consent will be asked again");
        consent_ = ConsentState{};
    }
}

void AdsSimulation::saveConsent() {
    if (consentPath_.empty()) return;
    nlohmann::json j = {{"status", static_cast<int>(consent_.status)},
                        {"formAvailable", consent_.formAvailable},
                        {"personalized", consent_.personalized}};
    std::string why;
    if (!writeFileAtomically(consentPath_, j.dump(2) + "\n", why))
        engine_.log().error(consentPath_ + ": could not write the consent information: " + why);
}

void AdsSimulation::requestConsentInfoUpdate(const nova::ConsentRequestParameters& params,
                                             nova::FormCallback cb) {
    auto& dbg = params.consentDebugSettings;
    bool testDevice = std::find(dbg.testDeviceHashedIds.begin(), dbg.testDeviceHashedIds.end(),
                                config.testDeviceId) != dbg.testDeviceHashedIds.end();
    post(config.loadLatency, [this, cb = std::move(cb), testDevice, geo = dbg.debugGeography] {
        if (config.offline) {
            if (cb)
                cb(nova::FormError{kErrorNetwork,
                                   "Network error: the consent information could not be updated."});
            return;
        }
        bool required = config.consentRequired;
        // Debug geography applies to registered test devices only, as on a real device.
        if (testDevice && geo == nova::DebugGeography::EEA) required = true;
        if (testDevice && geo == nova::DebugGeography::NotEEA) required = false;
        if (required) {
            if (consent_.status != nova::ConsentStatus::Obtained)
                consent_.status = nova::ConsentStatus::Required;
            consent_.formAvailable = true;
        } else {
            consent_.status = nova::ConsentStatus::NotRequired;
            consent_.formAvailable = false;
        }
        saveConsent();
        if (cb) cb(std::nullopt);
    });
}

void AdsSimulation::resetConsentInformation() {
    consent_ = ConsentState{};
    if (!consentPath_.empty()) {
        std::error_code ec;
        std::filesystem::remove(consentPath_, ec);
    }
}

namespace {
// Either answer is a decision: the network serves ads, personalised only after "agree".
void presentForm(AdsSimulation& sim, nova::FormCallback cb, std::function<void(bool)> record) {
    AdsSimulation::Screen s;
    s.kind = AdScreen::ConsentForm;
    s.onAnswer = [&sim, cb, record](bool agree) {
        record(agree);
        sim.post(0, [cb] {
            if (cb) cb(std::nullopt);
        });
    };
    if (!sim.present(std::move(s)))
        sim.post(0, [cb] {
            if (cb) cb(nova::FormError{kErrorInternal, "Another form or ad is being shown."});
        });
}
} // namespace

void AdsSimulation::loadAndShowConsentFormIfRequired(nova::FormCallback cb) {
    post(config.loadLatency, [this, cb = std::move(cb)] {
        if (config.offline) {
            if (cb)
                cb(nova::FormError{kErrorNetwork, "Network error: the consent form could not be loaded."});
            return;
        }
        if (consent_.status != nova::ConsentStatus::Required) {
            if (cb) cb(std::nullopt);
            return;
        }
        presentForm(*this, cb, [this](bool agree) {
            consent_.status = nova::ConsentStatus::Obtained;
            consent_.personalized = agree;
            saveConsent();
        });
    });
}

void AdsSimulation::loadConsentForm(
    std::function<void(std::shared_ptr<nova::ConsentForm>, std::optional<nova::FormError>)> cb) {
    post(config.loadLatency, [this, cb = std::move(cb)] {
        if (!cb) return;
        if (config.offline) {
            cb(nullptr,
               nova::FormError{kErrorNetwork, "Network error: the consent form could not be loaded."});
            return;
        }
        if (!consent_.formAvailable) {
            cb(nullptr, nova::FormError{kErrorInvalidRequest, "No consent form is available."});
            return;
        }
        auto form = std::make_shared<SimConsentForm>([this](bool, nova::FormCallback done) {
            presentForm(*this, std::move(done), [this](bool agree) {
                consent_.status = nova::ConsentStatus::Obtained;
                consent_.personalized = agree;
                saveConsent();
            });
        });
        cb(form, std::nullopt);
    });
}

// ---- secondary network ------------------------------------------------------------------

void AdsSimulation::initialize(const std::string& gameId, bool testMode,
                               vexa::InitializationListener* listener) {
    if (vexaState_ != VexaState::NotInitialized) return;
    vexaState_ = VexaState::Initializing;
    ++vexaInits_;
    vexaTestMode_ = testMode;
    vexaGameId_ = gameId;
    const void* owner = adopt(listener);
    post(config.initDelay, [this, gameId, listener, owner]() mutable {
        if (forgotten_.count(owner)) listener = nullptr;
        if (gameId.empty()) {
            vexaState_ = VexaState::NotInitialized;
            if (listener)
                listener->OnInitializationFailed(vexa::InitializationError::InvalidArgument,
                                                 "The game identifier is empty.");
            return;
        }
        if (config.offline) {
            vexaState_ = VexaState::NotInitialized;
            if (listener)
                listener->OnInitializationFailed(vexa::InitializationError::InternalError,
                                                 "Network error: the VexaAds servers could not be reached.");
            return;
        }
        vexaState_ = VexaState::Initialized;
        if (listener) listener->OnInitializationComplete();
    });
}

void AdsSimulation::load(const std::string& placement, vexa::LoadListener* listener) {
    const void* owner = adopt(listener);
    post(config.loadLatency, [this, placement, listener, owner]() mutable {
        if (forgotten_.count(owner)) listener = nullptr;
        using vexa::LoadError;
        auto fail = [&](LoadError e, const std::string& msg) {
            if (listener) listener->OnVexaAdsFailedToLoad(placement, e, msg);
        };
        if (vexaState_ != VexaState::Initialized)
            return fail(LoadError::InitializeFailed, "VexaAds is not initialized.");
        if (placement.empty()) return fail(LoadError::InvalidArgument, "The placement identifier is empty.");
        if (config.offline) return fail(LoadError::Timeout, "Network error: the ad request timed out.");
        if (!fills()) return fail(LoadError::NoFill, "No fill for placement " + placement + ".");
        vexaLoaded_.insert(placement);
        if (listener) listener->OnVexaAdsAdLoaded(placement);
    });
}

void AdsSimulation::show(const std::string& placement, vexa::ShowListener* listener) {
    const void* owner = adopt(listener);
    auto failure = [&](vexa::ShowError e, std::string msg) {
        post(
            0,
            [listener, placement, e, msg] {
                if (listener) listener->OnVexaAdsShowFailure(placement, e, msg);
            },
            owner);
    };
    if (vexaState_ != VexaState::Initialized)
        return failure(vexa::ShowError::NotInitialized, "VexaAds is not initialized.");
    if (!vexaLoaded_.count(placement))
        return failure(vexa::ShowError::NotReady, "Placement " + placement + " is not ready.");
    Screen s;
    bool rewarded = placement.find("Rewarded") != std::string::npos;
    s.kind = rewarded ? AdScreen::VexaRewarded : AdScreen::VexaInterstitial;
    s.title = placement;
    s.owner = owner;
    s.onClick = [this, listener, placement, owner] {
        post(
            0,
            [listener, placement] {
                if (listener) listener->OnVexaAdsShowClick(placement);
            },
            owner);
    };
    s.onClose = [this, listener, placement, owner](bool completed) {
        if (forgotten_.count(owner)) return;
        auto state = completed ? vexa::ShowCompletionState::Completed : vexa::ShowCompletionState::Skipped;
        post(
            0,
            [listener, placement, state] {
                if (listener) listener->OnVexaAdsShowComplete(placement, state);
            },
            owner);
    };
    if (!present(std::move(s)))
        return failure(vexa::ShowError::AlreadyShowing, "An ad is already being shown.");
    vexaLoaded_.erase(placement);
    post(
        0,
        [listener, placement] {
            if (listener) listener->OnVexaAdsShowStart(placement);
        },
        owner);
}

void AdsSimulation::forgetListener(const void* listener) {
    if (!listener) return;
    forgotten_.insert(listener);
    std::erase_if(queue_, [&](const Event& e) { return e.owner == listener; });
}

const void* AdsSimulation::adopt(const void* mostDerived) {
    // A listener that calls again is alive, even at the address of a forgotten one.
    forgotten_.erase(mostDerived);
    return mostDerived;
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

// ---- drawing ----------------------------------------------------------------------------

UiRect AdsSimulation::bannerRect(const nova::BannerView& b) const {
    Ui& ui = engine_.ui();
    Vec2 scr = ui.screenSize();
    float k = ui.screenScale();
    nova::AdSize sz = b.size();
    float w = sz.fullWidth ? scr.x : sz.width * k;
    float h = sz.height * k;
    float cx = (scr.x - w) * 0.5f, right = scr.x - w, bottom = scr.y - h;
    switch (b.position()) {
    case nova::AdPosition::Top:
        return {cx, 0, w, h};
    case nova::AdPosition::Bottom:
        return {cx, bottom, w, h};
    case nova::AdPosition::TopLeft:
        return {0, 0, w, h};
    case nova::AdPosition::TopRight:
        return {right, 0, w, h};
    case nova::AdPosition::BottomLeft:
        return {0, bottom, w, h};
    case nova::AdPosition::BottomRight:
        return {right, bottom, w, h};
    case nova::AdPosition::Center:
        return {cx, (scr.y - h) * 0.5f, w, h};
    }
    return {cx, 0, w, h};
}

namespace {
const Color kInk(0.1f, 0.11f, 0.14f, 1), kPaper(0.97f, 0.97f, 0.95f, 1), kAccent(0.98f, 0.62f, 0.1f, 1);
const Color kButton(0.16f, 0.45f, 0.85f, 1), kWhite(1, 1, 1, 1), kDim(0, 0, 0, 0.72f);
} // namespace

void AdsSimulation::drawBanners() {
    Ui& ui = engine_.ui();
    float k = ui.screenScale();
    for (auto& w : banners_) {
        auto b = w.lock();
        if (!b || !b->isVisible()) continue;
        UiRect r = bannerRect(*b);
        ui.overlayBlock(r);
        ui.overlayRect(r, kAccent);
        UiRect in{r.x + 2 * k, r.y + 2 * k, r.w - 4 * k, r.h - 4 * k};
        ui.overlayRect(in, kPaper);
        ui.overlayRect({in.x, in.y, 34 * k, 16 * k}, kAccent);
        ui.overlayLabel({in.x, in.y, 34 * k, 16 * k}, "Ad", 11 * k, kWhite, true);
        bool big = b->size().height >= 200;
        std::string size = b->size().fullWidth
                               ? "smart banner"
                               : std::to_string(b->size().width) + "x" + std::to_string(b->size().height);
        if (big) {
            ui.overlayRect({in.x + in.w * 0.1f, in.y + 28 * k, in.w * 0.8f, in.h * 0.45f},
                           Color(0.3f, 0.55f, 0.8f, 1));
            ui.overlayLabel({in.x, in.y + 28 * k, in.w, in.h * 0.45f}, "Skyhook Cargo", 22 * k, kWhite, true);
            ui.overlayLabel({in.x, in.y + in.h * 0.62f, in.w, 24 * k}, "Haul it higher. Free to play.",
                            14 * k, kInk);
            ui.overlayLabel({in.x, in.y + in.h * 0.78f, in.w, 20 * k}, "Test ad - " + size, 12 * k,
                            Color(0.45f, 0.45f, 0.5f, 1));
        } else {
            ui.overlayLabel({in.x + 36 * k, in.y, in.w - 36 * k, in.h * 0.6f},
                            "Skyhook Cargo - haul it higher", 15 * k, kInk, true);
            ui.overlayLabel({in.x + 36 * k, in.y + in.h * 0.55f, in.w - 36 * k, in.h * 0.45f},
                            "Test ad - " + size, 11 * k, Color(0.45f, 0.45f, 0.5f, 1));
        }
    }
}

void AdsSimulation::drawScreen() {
    if (!screen_) return;
    Ui& ui = engine_.ui();
    Vec2 scr = ui.screenSize();
    float k = ui.screenScale();
    UiRect all{0, 0, scr.x, scr.y};
    ui.overlayBlock(all);
    Screen& s = *screen_;

    if (s.kind == AdScreen::ConsentForm) {
        ui.overlayRect(all, kDim);
        float w = std::min(720 * k, scr.x - 40 * k), h = 420 * k;
        UiRect p{(scr.x - w) * 0.5f, (scr.y - h) * 0.5f, w, h};
        ui.overlayRect(p, kPaper);
        ui.overlayLabel({p.x, p.y + 24 * k, p.w, 40 * k}, "Skylift values your privacy", 28 * k, kInk, true);
        const char* lines[] = {"Skylift shows ads from its ad partners to stay free.",
                               "With your consent they may use data from this device",
                               "to choose ads for you and to measure them.",
                               "If you do not consent you still get ads, chosen without your data.",
                               "You can change your choice later in the privacy options."};
        float y = p.y + 84 * k;
        for (const char* l : lines) {
            ui.overlayLabel({p.x + 24 * k, y, p.w - 48 * k, 30 * k}, l, 17 * k, kInk);
            y += 32 * k;
        }
        float bw = (p.w - 72 * k) * 0.5f, bh = 64 * k, by = p.y + p.h - bh - 28 * k;
        UiRect yes{p.x + 24 * k, by, bw, bh}, no{p.x + 48 * k + bw, by, bw, bh};
        // Keys and gamepads move a focus that starts on neither answer.
        Input& in = engine_.input();
        float stick = in.getAxisRaw("Horizontal");
        if (in.getKeyDown("Left") || (stick < -0.5f && lastAxis_ >= -0.5f)) formFocus_ = 1;
        if (in.getKeyDown("Right") || (stick > 0.5f && lastAxis_ <= 0.5f)) formFocus_ = 2;
        if (in.getKeyDown("Tab")) formFocus_ = formFocus_ == 1 ? 2 : 1;
        lastAxis_ = stick;
        if (formFocus_ != 0) {
            UiRect f = formFocus_ == 1 ? yes : no;
            ui.overlayRect({f.x - 4 * k, f.y - 4 * k, f.w + 8 * k, f.h + 8 * k}, kInk);
        }
        // Both answers look alike: neither is pushed on the player.
        bool agree = ui.overlayButton(yes, "Consent", kButton, kWhite);
        bool decline = ui.overlayButton(no, "Do not consent", kButton, kWhite);
        if (formFocus_ != 0 && in.getButtonDown("Submit")) (formFocus_ == 1 ? agree : decline) = true;
        if (agree)
            answerConsent(true);
        else if (decline)
            answerConsent(false);
        return;
    }

    bool video = s.kind == AdScreen::VexaInterstitial || s.kind == AdScreen::VexaRewarded;
    bool rewarded = s.kind == AdScreen::Rewarded || s.kind == AdScreen::VexaRewarded;
    ui.overlayRect(all, video ? Color(0.05f, 0.05f, 0.07f, 1) : Color(0.12f, 0.2f, 0.32f, 1));
    UiRect art{scr.x * 0.15f, scr.y * 0.14f, scr.x * 0.7f, scr.y * 0.5f};
    ui.overlayRect(art, video ? Color(0.2f, 0.35f, 0.25f, 1) : Color(0.3f, 0.55f, 0.8f, 1));
    ui.overlayRect({art.x, art.y + art.h * 0.7f, art.w, art.h * 0.3f}, Color(0.25f, 0.45f, 0.2f, 1));
    ui.overlayLabel({art.x, art.y + art.h * 0.2f, art.w, 70 * k}, video ? "Harbour Hero" : "Skyhook Cargo",
                    54 * k, kWhite, true);
    ui.overlayLabel({art.x, art.y + art.h * 0.2f + 74 * k, art.w, 34 * k},
                    video ? "Rescue boats in the storm - play free" : "Haul it higher. Free to play.", 24 * k,
                    kWhite);
    ui.overlayRect({0, 0, 110 * k, 30 * k}, kAccent);
    ui.overlayLabel({0, 0, 110 * k, 30 * k}, video ? "VexaAds" : "Test Ad", 16 * k, kWhite, true);
    if (video && vexaTestMode_)
        ui.overlayLabel({110 * k, 0, 120 * k, 30 * k}, "test mode", 14 * k, Color(1, 1, 1, 0.7f));

    std::string status;
    if (rewarded) {
        float length = s.kind == AdScreen::Rewarded ? config.rewardedSeconds : config.videoSeconds;
        int left = static_cast<int>(std::ceil(std::max(0.f, length - s.time - 0.01f)));
        status =
            s.earned ? "Reward earned - you can close the ad" : "Reward in " + std::to_string(left) + " s";
    } else if (video) {
        int left = static_cast<int>(std::ceil(std::max(0.f, config.videoSeconds - s.time - 0.01f)));
        status = s.earned ? "Video finished" : "Video ends in " + std::to_string(left) + " s";
    } else {
        status = "Interstitial test ad";
    }
    ui.overlayLabel({0, scr.y * 0.7f, scr.x, 40 * k}, status, 26 * k, kWhite, true);
    // The advertiser's button: a click is reported to the ad's listeners and opens nothing.
    UiRect cta{art.x + art.w - 230 * k, art.y + art.h - 74 * k, 210 * k, 56 * k};
    if (ui.overlayButton(cta, "Play free", kAccent, kWhite)) clickAd();
    if (video) {
        float f = std::clamp(s.time / std::max(config.videoSeconds, 0.01f), 0.f, 1.f);
        ui.overlayRect({art.x, scr.y * 0.8f, art.w, 8 * k}, Color(1, 1, 1, 0.25f));
        ui.overlayRect({art.x, scr.y * 0.8f, art.w * f, 8 * k}, kAccent);
    }

    UiRect close{scr.x - 190 * k, 16 * k, 174 * k, 52 * k};
    if (closable()) {
        std::string label = "Close";
        if (!s.earned && rewarded)
            label = video ? "Skip" : "Close - no reward";
        else if (!s.earned && video)
            label = "Skip";
        if (rewarded && !s.earned) close = {scr.x - 250 * k, 16 * k, 234 * k, 52 * k};
        ui.overlayLabel({close.x, close.y + close.h, close.w, 22 * k}, "Esc", 14 * k, Color(1, 1, 1, 0.6f));
        bool key = engine_.input().backPressed() || engine_.input().getButtonDown("Submit");
        if (ui.overlayButton(close, label, Color(0.2f, 0.2f, 0.22f, 0.9f), kWhite) || key) closeAd();
    } else {
        int left = static_cast<int>(std::ceil(closeDelay() - s.time - 0.01f));
        ui.overlayLabel(close, (video ? "Skip in " : "Close in ") + std::to_string(left), 18 * k,
                        Color(1, 1, 1, 0.7f));
    }
}

} // namespace sky
