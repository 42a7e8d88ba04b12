// SPDX-License-Identifier: MIT
// The simulated primary network: initialisation, banners and full-screen ads.
#include "platform/ads/ads_simulation.h"

#include <stdexcept>

#include "platform/ads/sim_ads.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

// ---- primary network --------------------------------------------------------------------

void AdsSimulation::initialize(std::function<void(const nova::InitializationStatus&)> onComplete) {
    // Counted at the call, not at delivery, so consent that settles during the delay does not hide
    // an early request.
    noteRequest("the primary network's initialisation");
    ++novaInitCalls_;
    nova::InitializationStatus st;
    // The outcome is fixed here: going offline during the delay no longer changes it, unlike
    // loads, which check on delivery.
    st.ready = !config.offline;
    st.description = config.offline ? "Network error: the adapters could not be started." : "Ready";
    post(config.initDelay, [onComplete = std::move(onComplete), st] {
        if (onComplete) onComplete(st);
    });
}

void AdsSimulation::runOnMainThread(std::function<void()> action) {
    // Delay 0 still means a later frame, even when called from an event being delivered. The
    // action must be callable, since frame() does not test it.
    post(0, std::move(action));
}

std::shared_ptr<nova::BannerView> AdsSimulation::createBannerView(const std::string& unit, nova::AdSize size,
                                                                  nova::AdPosition position) {
    auto b = std::make_shared<SimBanner>(*this, unit, size, position);
    // Set after construction, because no shared pointer to the banner exists until make_shared
    // returns.
    b->self_ = b;
    // Drops banners that were released or destroyed, so the list does not grow with every new
    // view: with one released, one destroyed and one alive, the list holds two after this call.
    // The cast holds because this method adds only SimBanner objects.
    std::erase_if(banners_, [](const std::weak_ptr<nova::BannerView>& w) {
        auto p = w.lock();
        return !p || static_cast<SimBanner&>(*p).destroyed();
    });
    banners_.push_back(b);
    return b;
}

std::vector<std::shared_ptr<nova::BannerView>> AdsSimulation::banners() const {
    std::vector<std::shared_ptr<nova::BannerView>> out;
    // Entries that have gone are skipped, not erased, as this method is const; the returned
    // pointers keep the banners alive for the caller.
    for (auto& w : banners_)
        if (auto p = w.lock(); p && !static_cast<SimBanner&>(*p).destroyed()) out.push_back(p);
    return out;
}

// Impl is named by the caller, while Ad is deduced from the callback's type and selects the screen
// kind at compile time.
template <class Impl, class Ad>
void AdsSimulation::loadFullScreen(const std::string& unit, nova::LoadCallback<Ad> onLoaded) {
    noteRequest("a full-screen ad");
    AdScreen kind = std::is_same_v<Ad, nova::RewardedAd>  ? AdScreen::Rewarded
                    : std::is_same_v<Ad, nova::AppOpenAd> ? AdScreen::AppOpen
                                                          : AdScreen::Interstitial;
    post(answerDelay(), [this, unit, kind, onLoaded = std::move(onLoaded)] {
        if (!onLoaded) return;
        // Evaluated on delivery, so the offline setting at that moment counts.
        if (auto err = loadError(unit)) {
            onLoaded(nullptr, err);
            return;
        }
        // The counter rises only for ads that loaded: after sim-4 a failed load uses no number,
        // and the next success is sim-5.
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

} // namespace sky
