// SPDX-License-Identifier: MIT
// The simulated secondary, video network: placements loaded and shown for a listener.
#include "platform/ads/ads_simulation.h"

#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

// ---- secondary network ------------------------------------------------------------------

void AdsSimulation::initialize(const std::string& gameId, bool testMode,
                               vexa::InitializationListener* listener) {
    noteRequest("the video network's initialisation");
    // A repeated call ends here and its listener hears nothing. A failed attempt puts the state
    // back to NotInitialized, so a later call can try again.
    if (vexaState_ != VexaState::NotInitialized) return;
    // Set at once, not when the answer arrives, so that a second call during the delay is ignored.
    vexaState_ = VexaState::Initializing;
    ++vexaInits_;
    vexaTestMode_ = testMode;
    vexaGameId_ = gameId;
    const void* owner = adopt(listener);
    post(config.initDelay, [this, gameId, listener, owner]() mutable {
        // Forgetting a listener silences only the callback. The rest still runs, so the network
        // becomes initialised even if the listener has gone.
        if (forgotten_.count(owner)) listener = nullptr;
        if (gameId.empty()) {
            vexaState_ = VexaState::NotInitialized;
            if (listener)
                listener->OnInitializationFailed(vexa::InitializationError::InvalidArgument,
                                                 "The game identifier is empty.");
            return;
        }
        // Read when the answer is due, so going offline during the delay also fails the attempt.
        // An empty identifier is reported first, even when offline.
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
    noteRequest("a video placement");
    const void* owner = adopt(listener);
    post(answerDelay(), [this, placement, listener, owner]() mutable {
        if (forgotten_.count(owner)) listener = nullptr;
        using vexa::LoadError;
        auto fail = [&](LoadError e, const std::string& msg) {
            if (listener) listener->OnVexaAdsFailedToLoad(placement, e, msg);
        };
        // The state is tested when the answer is due, not when load() is called. A load requested
        // during initialisation can thus succeed if initialisation finishes first.
        if (vexaState_ != VexaState::Initialized)
            return fail(LoadError::InitializeFailed, "VexaAds is not initialized.");
        if (placement.empty()) return fail(LoadError::InvalidArgument, "The placement identifier is empty.");
        if (config.offline) return fail(LoadError::Timeout, "Network error: the ad request timed out.");
        if (!draw(config.vexaFill()))
            return fail(LoadError::NoFill, "No fill for placement " + placement + ".");
        // Stores the load time, from which expiry is judged. Loading the same placement again
        // restarts its age, while a failed reload leaves the earlier entry untouched.
        vexaLoaded_[placement] = clock();
        if (listener) listener->OnVexaAdsAdLoaded(placement);
    });
}

void AdsSimulation::show(const std::string& placement, vexa::ShowListener* listener) {
    const void* owner = adopt(listener);
    // Outcomes are posted, not called directly, and carry the owner so that forgetListener can
    // remove them from the queue. The inner lambda copies what it needs because it runs after
    // these locals may be gone.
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
    // The stale entry is removed as it is reported, so a first show says the placement has expired
    // and a second one says it is not ready.
    if (auto it = vexaLoaded_.find(placement); it != vexaLoaded_.end() && expired(it->second)) {
        vexaLoaded_.erase(it);
        return failure(vexa::ShowError::NotReady, "Placement " + placement + " has expired.");
    }
    if (!vexaLoaded_.count(placement))
        return failure(vexa::ShowError::NotReady, "Placement " + placement + " is not ready.");
    Screen s;
    // The kind comes from the placement's name, and the match is case-sensitive: "Level_Rewarded"
    // gives a rewarded screen, "level_rewarded" an interstitial.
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
        // The listener may be forgotten while the ad is on screen, before any completion event
        // exists for forgetListener to erase. Without this check the event would be posted
        // afterwards and call a listener that may be gone.
        if (forgotten_.count(owner)) return;
        auto state = completed ? vexa::ShowCompletionState::Completed : vexa::ShowCompletionState::Skipped;
        post(
            0,
            [listener, placement, state] {
                if (listener) listener->OnVexaAdsShowComplete(placement, state);
            },
            owner);
    };
    s.onBreak = [this, listener, placement, owner] {
        // Same reason as in onClose: a break can come after the listener was forgotten.
        if (forgotten_.count(owner)) return;
        post(
            0,
            [listener, placement] {
                if (listener)
                    listener->OnVexaAdsShowFailure(placement, vexa::ShowError::VideoPlayerError,
                                                   "The video stopped: it could not be played.");
            },
            owner);
    };
    // A refused screen returns before the placement is erased, so it stays loaded and can be shown
    // once the other ad has closed.
    if (!present(std::move(s)))
        return failure(vexa::ShowError::AlreadyShowing, "An ad is already being shown.");
    // One load pays for one showing; the next show needs a new load.
    vexaLoaded_.erase(placement);
    post(
        0,
        [listener, placement] {
            if (listener) listener->OnVexaAdsShowStart(placement);
        },
        owner);
}

// An expired placement counts as not loaded, but its entry stays in the map until show() removes
// it or a new load overwrites it.
bool AdsSimulation::vexaLoaded(const std::string& placementId) const {
    auto it = vexaLoaded_.find(placementId);
    return it != vexaLoaded_.end() && !expired(it->second);
}

void AdsSimulation::forgetListener(const void* listener) {
    if (!listener) return;
    // Erasing queued events is not enough: load and initialisation answers, and the close and
    // break callbacks of an open screen, consult this set when they run.
    forgotten_.insert(listener);
    std::erase_if(queue_, [&](const Event& e) { return e.owner == listener; });
}

// initialize, load and show each pass their listener through here before posting anything, and use
// the returned address as the owner.
const void* AdsSimulation::adopt(const void* mostDerived) {
    // A listener that calls again is alive, even at the address of a forgotten one.
    forgotten_.erase(mostDerived);
    return mostDerived;
}

} // namespace sky
