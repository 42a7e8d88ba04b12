// SPDX-License-Identifier: MIT
#pragma once
// The ads and banner views the simulated primary network hands to the game.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ads/ads_simulation.h"

namespace sky {

// Error codes of the simulated primary network.
constexpr int kErrorInternal = 0, kErrorInvalidRequest = 1, kErrorNetwork = 2, kErrorNoFill = 3;

// ---- ads handed to the game ----

template <class Base> class SimFullScreen : public Base {
  public:
    // The ad's age counts from construction, because loadedAt_ takes the simulation's clock here.
    // The simulation is held by plain pointer and must outlive the ad. self_ is not set here:
    // until the creator fills it, raise() silently drops every event.
    SimFullScreen(AdsSimulation& sim, AdScreen kind, std::string unit, nova::ResponseInfo info)
        : sim_(&sim), kind_(kind), unit_(std::move(unit)), info_(std::move(info)), loadedAt_(sim.clock()) {}
    // An ad is good for one showing: once Shown it reports false here, just as an expired or
    // destroyed one does.
    bool canShowAd() const override { return state_ == Loaded && !sim_->expired(loadedAt_); }
    void destroy() override { state_ = Destroyed; }
    nova::ResponseInfo responseInfo() const override { return info_; }

  protected:
    // Copies of the handlers run, so that a handler may destroy or replace the ad.
    template <class... A> void raise(std::function<void(A...)> nova::FullScreenAd::*event, A... args) {
        // The strong reference travels with the queued event, so the ad stays alive until its
        // handler has run even if the game lets go of it meanwhile.
        auto self = self_.lock();
        if (!self) return;
        sim_->post(0, [self, event, args...] {
            auto& me = static_cast<SimFullScreen&>(*self);
            // Checked on delivery, not when raised, so events already queued when destroy() is
            // called are dropped. The handler is also read only now, so one assigned after the
            // event was raised still gets it.
            if (me.state_ == Destroyed) return;
            auto handler = (*self).*event;
            if (handler) handler(args...);
        });
    }
    // Only a destroyed ad throws. The other refusals arrive as a content-failed event, and
    // whenClosed is then discarded without being called.
    void presentAd(std::function<void(bool)> whenClosed) {
        if (state_ == Destroyed) throw std::logic_error("The ad has been destroyed.");
        if (state_ == Shown) {
            // The argument type is spelled out because the handler takes a const reference, while
            // deduction from the temporary would give a plain value and conflict. The queued
            // lambda still captures a copy, so the temporary may die here.
            raise<const nova::AdError&>(&nova::FullScreenAd::onAdFullScreenContentFailed,
                                        nova::AdError{kErrorInternal, "The ad has already been shown."});
            return;
        }
        if (sim_->expired(loadedAt_)) {
            raise<const nova::AdError&>(&nova::FullScreenAd::onAdFullScreenContentFailed,
                                        nova::AdError{kErrorInternal, "The ad has expired."});
            return;
        }
        AdsSimulation::Screen s;
        s.kind = kind_;
        s.title = unit_;
        s.onClose = std::move(whenClosed);
        // The screen's callbacks use `this`, so each also holds a strong reference that keeps the
        // ad alive for as long as the screen keeps the callback.
        s.onClick = [this, keep = self_.lock()] { raise(&nova::FullScreenAd::onAdClicked); };
        s.onBreak = [this, keep = self_.lock()] {
            raise<const nova::AdError&>(
                &nova::FullScreenAd::onAdFullScreenContentFailed,
                nova::AdError{kErrorInternal, "The ad stopped: it could not be played."});
        };
        // The state changes only after the screen is accepted. If ad B is shown while ad A is up,
        // B gets the failure event but stays Loaded, and can be shown later unless it expires
        // first.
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
    // Moves from Loaded to Shown or Destroyed and never back to Loaded; a broken playback leaves
    // it Shown, so another try needs a new ad.
    State state_ = Loaded;
    float loadedAt_;
    // Weak, so that the ad does not keep itself alive. Whoever creates the shared pointer must
    // store it here before events are expected.
    std::weak_ptr<nova::FullScreenAd> self_;
};

class SimInterstitial : public SimFullScreen<nova::InterstitialAd> {
  public:
    using SimFullScreen::SimFullScreen;
    // The completed flag is ignored: an interstitial closed early and one watched to the end both
    // raise the same closed event.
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
            // The reward is posted before the closed event. A viewer who skips (completed is
            // false) causes the closed event alone.
            if (completed && onReward)
                sim_->post(0, [onReward, keep] {
                    // The reward callback belongs to this one showing and is not a handler field,
                    // so it cannot go through raise() and repeats the destroyed check itself.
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
    // The form keeps no state of its own; the function given at construction does the work and
    // receives the dismissal callback.
    void show(nova::FormCallback onDismissed) override { present_(true, std::move(onDismissed)); }

  private:
    std::function<void(bool, nova::FormCallback)> present_;
};

class SimBanner : public nova::BannerView {
  public:
    SimBanner(AdsSimulation& sim, std::string unit, nova::AdSize size, nova::AdPosition pos)
        : sim_(sim), unit_(std::move(unit)), size_(size), pos_(pos) {}
    void loadAd(const nova::AdRequest&) override {
        if (destroyed_) return;
        sim_.noteRequest("a banner");
        auto self = self_.lock();
        // The answer comes after a delay, and the captured `self` keeps the banner alive until
        // then. The view may be destroyed in between, hence the second destroyed_ check inside.
        sim_.post(sim_.answerDelay(), [this, self] {
            if (destroyed_) return;
            // A failed load leaves loaded_ as it was, so a banner that loaded earlier still counts
            // as loaded after a failed refresh.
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
        // Unlike the full-screen ads, whose destroy() may be repeated, a second call here throws.
        if (destroyed_) throw std::logic_error("The banner view has already been destroyed.");
        destroyed_ = true;
    }
    bool isLoaded() const override { return loaded_ && !destroyed_; }
    // show() and hide() only record a wish. Hiding before the load finishes therefore keeps the
    // banner invisible once it has loaded.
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

} // namespace sky
