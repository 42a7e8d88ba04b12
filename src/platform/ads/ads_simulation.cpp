// SPDX-License-Identifier: MIT
#include "platform/ads/ads_simulation.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_simulator.h"
#include "platform/ads/sim_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/engine_options.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

// Runs the simulated networks' event queue and the single screen that can cover the game. Work
// enters through post() and leaves through frame(), which delivers what is due while the game
// runs. present() suspends the run; from then on suspendedFrame() ages the screen until dismiss(),
// answerConsent() or a break-off takes it down. Each of these first takes the screen out of
// screen_, resumes the run and gives the audio back, and only then calls the screen's callback, so
// that callback finds a running game and may put up the next screen.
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

// An empty result means consent is not kept on disk: loadConsent() and saveConsent() both return
// at once on an empty path.
std::string storageFile(const EngineOptions& opts) {
    const std::string& dir = opts.dataDir;
    if (dir.empty() || dir == ":memory:") return {};
    return dir + "/ads_consent.json";
}

} // namespace

// ---- set-up ---------------------------------------------------------------------------

AdsSimulation::AdsSimulation(const AdsPlatform::Uses& uses) : uses_(uses), rng_(uses.opts.seed ^ 0xAD5u) {
    readAdsSettings(uses.settings, config);
    // Specs are applied after the settings and in order, so a later one can override an earlier
    // one; a spec that fails is logged and start-up goes on.
    for (const std::string& spec : uses.opts.ads)
        if (auto err = applyAdsSpec(spec, config))
            uses.log.warning("--ads " + spec + ": " + *err + "; ignored");
    consentPath_ = storageFile(uses.opts);
    loadConsent();
}

AdsSimulation::~AdsSimulation() = default;

// ---- the queue --------------------------------------------------------------------------

void AdsSimulation::post(float delay, std::function<void()> fn, const void* owner) {
    // The frame number is stamped so that frame() can skip events posted during the current frame.
    // Even a delay of 0 therefore waits for a later frame, and no callback runs inside the call
    // that queued it.
    queue_.push_back(Event{delay, uses_.world.time().frameCount, std::move(fn), owner});
}

void AdsSimulation::frame(float realDelta) {
    clock_ += realDelta;
    int64_t now = uses_.world.time().frameCount;
    // Due events are moved out before any of them runs, because a callback may call post() and
    // growing queue_ would invalidate the iterators of this loop.
    std::vector<Event> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->frame < now) {
            // Delays count down only here, not in suspendedFrame(), so pending network answers
            // stand still while a screen is up, although clock_ goes on and loaded ads keep
            // ageing.
            it->remaining -= realDelta;
            // The small tolerance absorbs float rounding: a remainder of 0.0000005 s counts as due
            // instead of costing another frame.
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
        if (uses_.run.suspended()) {
            // An earlier event put a screen up: the rest waits until the game runs again.
            post(0, std::move(ev.fn), ev.owner);
            continue;
        }
        ev.fn();
    }
    // Runs after the callbacks, so a mute the game sets in one of them is already in place when
    // the audio state is read.
    holdAudio();
    drawBanners();
}

void AdsSimulation::holdAudio() {
    if (!muteWhenFrameEnds_) return;
    muteWhenFrameEnds_ = false;
    // Remembers the game's own mute: if it was already paused, releaseAudio() leaves it paused.
    audioWasPaused_ = uses_.audio.paused();
    uses_.audio.setPaused(true);
    audioHeld_ = true;
}

void AdsSimulation::releaseAudio() {
    // Cancels a hold that has not happened yet. A screen opened and closed within one frame thus
    // never touches the audio, and audioHeld_ keeps a stale audioWasPaused_ from being restored.
    muteWhenFrameEnds_ = false;
    if (!audioHeld_) return;
    audioHeld_ = false;
    uses_.audio.setPaused(audioWasPaused_);
}

void AdsSimulation::suspendedFrame(float realDelta) {
    clock_ += realDelta;
    holdAudio();
    // Checked before the time advances, so a breaking ad cannot earn its reward in the same step.
    // With showFailAfter 2, a time of 1.9 and a step of 0.2 give 2.1, and the ad goes now.
    if (screen_ && screen_->breaks && screen_->time + realDelta >= config.showFailAfter) {
        auto s = std::move(screen_);
        uses_.run.setSuspended(false);
        releaseAudio();
        uses_.log.info(std::string("ads: the ") + adScreenName(s->kind) + " broke off while playing");
        if (s->onBreak) s->onBreak();
    }
    if (screen_) {
        screen_->time += realDelta;
        if (screen_->kind == AdScreen::Rewarded && screen_->time >= config.rewardedSeconds)
            screen_->earned = true;
        if ((screen_->kind == AdScreen::VexaInterstitial || screen_->kind == AdScreen::VexaRewarded) &&
            screen_->time >= config.videoSeconds)
            screen_->earned = true;
        // Consent forms are left out because they need an answer, not a close. watchToEnd() marks
        // the ad as earned and removes the screen, so nothing is left to draw.
        if (uses_.opts.headless && config.headlessAutoClose > 0 && screen_->kind != AdScreen::ConsentForm &&
            screen_->time >= config.headlessAutoClose) {
            watchToEnd();
            return;
        }
    }
    drawBanners();
    drawScreen();
}

bool AdsSimulation::draw(float share) {
    return random01(rng_) < share;
}

void AdsSimulation::noteRequest(const char* what) {
    // Declining also ends in Obtained, so it counts as settled; only Unknown and Required are
    // counted and warned about.
    if (consent_.status == nova::ConsentStatus::Obtained ||
        consent_.status == nova::ConsentStatus::NotRequired)
        return;
    ++requestsBeforeConsent_;
    uses_.log.warning(std::string("ads: ") + what + " was requested before consent was settled");
}

float AdsSimulation::answerDelay() {
    // A maximum below the minimum is raised to it: latency 2 with maximum 1 gives exactly 2, and
    // no random number is used up.
    float lo = config.loadLatency, hi = std::max(config.loadLatencyMax, lo);
    if (hi <= lo) return lo;
    return randomFloat(rng_, lo, hi);
}

std::optional<nova::AdError> AdsSimulation::loadError(const std::string& unit) {
    // The order decides which error wins: an empty unit is invalid even when offline, and the fill
    // draw is made only once both other checks have passed.
    if (unit.empty())
        return nova::AdError{kErrorInvalidRequest, "Invalid request: the ad unit identifier is empty."};
    if (config.offline) return nova::AdError{kErrorNetwork, "Network error: no connection to the ad server."};
    if (!draw(config.novaFill()))
        return nova::AdError{kErrorNoFill, "No fill: the ad server had no ad to show."};
    return std::nullopt;
}

// ---- the screen over the game -----------------------------------------------------------

bool AdsSimulation::present(Screen s) {
    if (screen_) return false;
    formFocus_ = 0;
    // Only a screen that supplies onBreak can break off; for others, such as the consent form, no
    // random number is drawn.
    s.breaks = s.onBreak && draw(config.showFailRate);
    screen_ = std::make_unique<Screen>(std::move(s));
    // The game may still set its own mute in the same frame (pausing opens an ad first and
    // then mutes): what it wants is read when the frame is over, and restored at the close.
    muteWhenFrameEnds_ = true;
    uses_.run.setSuspended(true);
    ensureSimulatorObject();
    // Without a window nobody clicks: say how a script answers, since the game now waits.
    if (uses_.opts.headless)
        uses_.log.info(std::string("ads: the ") + adScreenName(screen_->kind) +
                       " covers the game until answered (call AdSimulator " +
                       (screen_->kind == AdScreen::ConsentForm ? "AgreeConsent or DeclineConsent)"
                                                               : "CloseAd, WatchToEnd or SkipAd)"));
    return true;
}

void AdsSimulation::dismiss(bool completed) {
    if (!screen_) return;
    // Taking the screen out first leaves screen_ empty while onClose runs, so present() can
    // succeed from inside it.
    auto s = std::move(screen_);
    uses_.run.setSuspended(false);
    releaseAudio();
    if (s->onClose) s->onClose(completed);
}

float AdsSimulation::closeDelay() const {
    switch (screen_ ? screen_->kind : AdScreen::None) {
    case AdScreen::Interstitial:
    case AdScreen::AppOpen:
        return config.interstitialCloseDelay;
    case AdScreen::VexaInterstitial:
        // The wait never outlasts the video: with a close delay of 5 and a video of 3 seconds,
        // closing is possible after 3.
        return std::min(config.interstitialCloseDelay, config.videoSeconds);
    default:
        return 0; // rewarded ads may be left early, without their reward
    }
}

bool AdsSimulation::closable() const {
    return screen_ && screen_->kind != AdScreen::ConsentForm && screen_->time >= closeDelay();
}

bool AdsSimulation::closeAd(bool force) {
    if (!screen_ || screen_->kind == AdScreen::ConsentForm) return false;
    // force skips only the close delay; a consent form has been turned away above and can go only
    // through answerConsent().
    if (!force && !closable()) return false;
    if (screen_->kind == AdScreen::Interstitial || screen_->kind == AdScreen::AppOpen) {
        dismiss(true);
        return true;
    }
    // The other kinds report whether they were watched to the end: a VexaInterstitial closed
    // before videoSeconds passes false to onClose.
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
    // The screen stays up after a click; only the ad's own handler runs.
    screen_->onClick();
    return true;
}

bool AdsSimulation::skipAd() {
    if (!screen_ || screen_->kind == AdScreen::ConsentForm) return false;
    // Neither the close delay nor earned is consulted: Interstitial and AppOpen count as
    // completed, the other ads do not.
    dismiss(screen_->kind == AdScreen::Interstitial || screen_->kind == AdScreen::AppOpen);
    return true;
}

bool AdsSimulation::answerConsent(bool agree) {
    if (!screen_ || screen_->kind != AdScreen::ConsentForm) return false;
    auto s = std::move(screen_);
    uses_.run.setSuspended(false);
    releaseAudio();
    if (s->onAnswer) s->onAnswer(agree);
    return true;
}

void AdsSimulation::ensureSimulatorObject() {
    if (simulatorObject_) return;
    // Adopts an existing object only if it carries the AdSimulator behaviour; otherwise a new one
    // is created and kept across scene loads.
    if (SceneObject* o = uses_.world.findPath("AdSimulator"); o && o->getBehaviour<AdSimulator>()) {
        simulatorObject_ = Ref<SceneObject>(o);
        return;
    }
    SceneObject& o = uses_.world.createObject("AdSimulator");
    o.addBehaviour<AdSimulator>();
    uses_.world.keepAcrossLoads(o);
    simulatorObject_ = Ref<SceneObject>(&o);
}

} // namespace sky
