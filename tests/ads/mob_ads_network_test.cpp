// SPDX-License-Identifier: MIT
#include <functional>

#include "ads_fixture.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui.h"

using namespace adstest;

namespace {

// Tests the ad service from start-up to destruction: which instance stays, how banners follow
// their requested status, how interstitial and rewarded requests fall back from the primary
// network to the secondary one, and what a full-screen ad does to the engine. Tests change the
// config or the service's fields right after adding it, because its requests start once frames
// run. They then act as the player through the ads platform and read log lines, callback counters
// and simulation state. Ticker tells whether the game world is still being updated.
struct Ticker : Behaviour {
    int frames = 0;
    void update() override { ++frames; }
};

// Counts how often each callback of a request runs. The returned functions hold a pointer to this
// object, so it must stay in place and outlive the request; a copy made later would not receive
// the counts.
struct Counts {
    int success = 0, fail = 0;
    std::function<void()> onSuccess() {
        return [this] { ++success; };
    }
    std::function<void()> onFail() {
        return [this] { ++fail; };
    }
};

} // namespace
SKY_CLASS(Ticker, r) {}

using ServiceTest = AdsFixture;

// The instance is looked up per world and must be the first one right away, before any frame has
// run. The later copy may exist for a moment but must not become the instance or start the
// networks a second time.
TEST_F(ServiceTest, FirstServiceWinsAndLaterCopiesRemoveThemselves) {
    MobAdsNetwork& first = addService();
    EXPECT_EQ(MobAdsNetwork::instance(engine->world()), &first);
    EXPECT_TRUE(first.sceneObject().keptAcrossLoads());
    run(2);
    int inits = sim().novaInitializeCalls();
    ASSERT_EQ(inits, 1);

    MobAdsNetwork& second = addService("AdsManager (later scene)");
    // A Ref turns false once its object is destroyed, so it can be tested safely afterwards,
    // whereas the plain reference `second` must not be used after the next run.
    Ref<SceneObject> secondObject(&second.sceneObject());
    EXPECT_EQ(MobAdsNetwork::instance(engine->world()), &first);
    run(2);
    EXPECT_FALSE(secondObject) << "the copy destroys its own object";
    EXPECT_EQ(MobAdsNetwork::instance(engine->world()), &first);
    EXPECT_EQ(sim().novaInitializeCalls(), inits) << "the copy never runs the start-up step";

    e().clearScene();
    EXPECT_EQ(MobAdsNetwork::instance(engine->world()), &first) << "the service survives a scene load";
}

// Starts in the gap after consent is settled and before the networks are initialised. A banner
// made there is thrown away and requested again, and the wish to show it carries over to the new
// one.
TEST_F(ServiceTest, ShowBannerBeforeInitialisationIsReplacedByAFreshBanner) {
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(settle(s));
    s.ShowBanner();
    // Keeping this pointer holds the first banner in memory, so the later comparison cannot be
    // fooled by a new banner at the same address.
    auto early = s.bannerView;
    ASSERT_TRUE(early);
    EXPECT_FALSE(early->isLoaded());
    ASSERT_TRUE(runUntil([&] { return s.initialized; }));
    ASSERT_TRUE(runUntil([&] { return s.bannerView && s.bannerView->isVisible(); }));
    EXPECT_NE(s.bannerView, early) << "initialisation replaces the banner";
    // bannerFor() returns the first banner with a matching unit, so an older one still in the list
    // would be found in place of the current one.
    EXPECT_EQ(bannerFor(s.Novamob_Banner), s.bannerView) << "the early banner is destroyed";
    EXPECT_EQ(s.bannerView->size(), nova::AdSize::Banner());
    EXPECT_EQ(s.bannerView->position(), nova::AdPosition::Top);
}

// The status is applied when loading finishes, so the last call before that decides. Hide then
// Show ends visible, and Show then Hide ends loaded but hidden.
TEST_F(ServiceTest, BannerStatusDecidesWhatALoadedBannerDoes) {
    struct Case {
        const char* name;
        std::vector<void (MobAdsNetwork::*)()> calls; // made while the banner is loading
        bool visible;
    };
    const Case cases[] = {
        {"show", {&MobAdsNetwork::ShowBanner}, true},
        {"hide while loading", {&MobAdsNetwork::ShowBanner, &MobAdsNetwork::HideBanner}, false},
        {"hide, then show again", {&MobAdsNetwork::HideBanner, &MobAdsNetwork::ShowBanner}, true},
        {"removed", {&MobAdsNetwork::ShowBanner, &MobAdsNetwork::RemoveBanner}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        MobAdsNetwork& s = addService();
        // Stops on the frame where the request exists. With a load latency of 0.2 s the calls
        // below still reach a banner that is loading.
        ASSERT_TRUE(runUntil([&] { return s.bannerView != nullptr; })); // initialisation's own request
        for (auto call : c.calls)
            (s.*call)();
        run(1);
        // Removing leaves no banner object at all, which counts as not visible here.
        bool seen = s.bannerView && s.bannerView->isVisible();
        EXPECT_EQ(seen, c.visible);
        if (s.bannerView) {
            EXPECT_TRUE(s.bannerView->isLoaded());
        }
    }
}

// Hiding does not stop the rectangle from loading; it only keeps it from being drawn, so both rows
// wait for the same loaded flag.
TEST_F(ServiceTest, CustomBannerShowsOnceLoadedUnlessHidden) {
    for (BannerStatus status : {BannerStatus::Show, BannerStatus::Hide}) {
        fresh();
        MobAdsNetwork& s = addService();
        s.statusOfCustomBanner = status;
        s._customBannerPosition = nova::AdPosition::BottomRight;
        ASSERT_TRUE(runUntil([&] { return s.isCustomBannerLoaded; }));
        ASSERT_TRUE(s.customBannerView);
        EXPECT_EQ(s.customBannerView->size(), nova::AdSize::MediumRectangle());
        EXPECT_EQ(s.customBannerView->isVisible(), status == BannerStatus::Show);
        // The right and bottom edges must touch those of the 1280x720 window: 300 wide gives x =
        // 980, and 250 high gives y = 470.
        UiRect r = sim().bannerRect(*s.customBannerView);
        EXPECT_FLOAT_EQ(r.x + r.w, 1280);
        EXPECT_FLOAT_EQ(r.y + r.h, 720);
        EXPECT_FLOAT_EQ(r.w, 300);
    }
}

// Three outcomes of one call: the primary ad, the secondary ad when the primary has none, or
// nothing. In each of them the service also asks the primary for a new ad, so the next call has
// another chance.
TEST_F(ServiceTest, InterstitialFallsBackToTheSecondaryNetwork) {
    struct Case {
        const char* name;
        bool primaryUnit; // false: the primary unit is empty, so its loads fail
        bool vexaSupported;
        AdScreen shown;
        std::vector<std::string> logs; // after the ad (if any) is closed
    };
    const Case cases[] = {
        {"primary held",
         true,
         true,
         AdScreen::Interstitial,
         {"Interstitial ad1 full screen content closed."}},
        {"secondary initialised",
         false,
         true,
         AdScreen::VexaInterstitial,
         {"VexaAds OnVexaAdsShowStart", "VexaAds OnVexaAdsShowClick", "VexaAds OnVexaAdsShowComplete"}},
        {"secondary not initialised", false, false, AdScreen::None, {"VexaAds OnVexaAdsFailedToLoad"}},
    };
    const std::string primaryError = "interstitial ad1 failed to load an ad with error : "
                                     "Invalid request: the ad unit identifier is empty.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg().vexaSupported = c.vexaSupported;
        MobAdsNetwork& s = addService();
        // Has to be set before the first frame, because the start-up step makes the first request
        // with this value.
        if (!c.primaryUnit) s.Novamob_Interstitial1 = "";
        run(2);
        // Adds both outcomes of a load, so the sum is the number of finished requests whichever
        // way they went. count() compares whole lines, so only a text that ends right there
        // matches.
        int primaryLoads = count("Interstitial ad1 loaded with response : ") + count(primaryError);
        ASSERT_EQ(primaryLoads, 1);
        EXPECT_EQ(logged(LogLevel::Error, primaryError), !c.primaryUnit);

        s.ShowInterstitial();
        EXPECT_EQ(e().ads().showing(), c.shown);
        // The engine must be suspended exactly when an ad is on screen; a failed show that left it
        // suspended would freeze the game.
        EXPECT_EQ(e().suspended(), c.shown != AdScreen::None);
        e().ads().clickAd();
        e().ads().closeAd(true);
        run(1);
        for (auto& l : c.logs)
            EXPECT_EQ(count(l), 1) << l;
        int after = count("Interstitial ad1 loaded with response : ") + count(primaryError);
        // One load at start-up and one after the show make 2. In the row where nothing opened, the
        // second follows from ShowInterstitial() itself, as no ad was closed.
        EXPECT_EQ(after, 2) << "a primary interstitial is requested again";
    }
}

// The same call is tried in two runs of the app. The restart brings a new config in which the
// secondary network is supported again.
TEST_F(ServiceTest, ShowVexaInterstitialNeedsAnInitialisedSecondaryNetwork) {
    cfg().vexaSupported = false;
    MobAdsNetwork& s = addService();
    run(2);
    s.ShowVexaInterstitial();
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
    restart();
    MobAdsNetwork& t = addService();
    run(2);
    t.ShowVexaInterstitial();
    EXPECT_EQ(e().ads().showing(), AdScreen::VexaInterstitial);
}

// Success is for a finished ad, fail for a request that no network could serve. Leaving an ad
// early runs neither, so the player gets no reward but no error message either.
TEST_F(ServiceTest, RewardedAdRunsAtMostOneActionOnce) {
    struct Case {
        const char* name;
        bool primaryUnit;
        bool vexaSupported;
        AdScreen shown;
        std::function<bool(AdsPlatform&)> answer; // how the player leaves the ad
        int success, fail;
        // Separates a failure reported inside the call from one that arrives in a later frame.
        bool failAtOnce;
    };
    auto watch = [](AdsPlatform& a) { return a.watchToEnd(); };
    auto skip = [](AdsPlatform& a) { return a.skipAd(); };
    auto closeEarly = [](AdsPlatform& a) { return a.closeAd(); };
    const Case cases[] = {
        {"primary, watched", true, true, AdScreen::Rewarded, watch, 1, 0, false},
        {"primary, left early", true, true, AdScreen::Rewarded, skip, 0, 0, false},
        {"secondary, watched", false, true, AdScreen::VexaRewarded, watch, 1, 0, false},
        {"secondary, skipped", false, true, AdScreen::VexaRewarded, skip, 0, 0, false},
        {"secondary, closed early", false, true, AdScreen::VexaRewarded, closeEarly, 0, 0, false},
        {"no ad anywhere", false, false, AdScreen::None, nullptr, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg().vexaSupported = c.vexaSupported;
        MobAdsNetwork& s = addService();
        if (!c.primaryUnit) s.Novamob_Rewarded = "";
        run(2);
        EXPECT_EQ(s.isRewardedAdLoaded, c.primaryUnit);
        int loadsBefore = count("Rewarded ad loaded with response : ") +
                          count("Rewarded ad failed to load an ad with error : "
                                "Invalid request: the ad unit identifier is empty.");
        Counts n;
        s.ShowRewardedAd(n.onSuccess(), n.onFail());
        // Checked before any frame is stepped, so a delayed failure would show up as 0 here.
        EXPECT_EQ(n.fail, c.failAtOnce ? 1 : 0) << "fail runs at once";
        EXPECT_EQ(e().ads().showing(), c.shown);
        if (c.answer) c.answer(e().ads());
        run(1);
        EXPECT_EQ(n.success, c.success);
        EXPECT_EQ(n.fail, c.fail);
        EXPECT_FALSE(e().suspended());
        int loadsAfter = count("Rewarded ad loaded with response : ") +
                         count("Rewarded ad failed to load an ad with error : "
                               "Invalid request: the ad unit identifier is empty.");
        // The load count is checked only when the primary ad was used or nothing could be shown.
        // Rows served by the secondary network make no statement about it.
        if (c.shown == AdScreen::Rewarded || c.shown == AdScreen::None) {
            EXPECT_EQ(loadsAfter, loadsBefore + 1) << "a primary load follows";
        }
    }
}

// isRewardedAdLoaded stays true after a show although rewardedAd is already null, so the flag
// alone must not decide whether the primary can serve. A request in that gap goes to the video
// network.
TEST_F(ServiceTest, RewardedRequestDuringTheReloadFallsBackToTheVideoNetwork) {
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return s.isRewardedAdLoaded && sim().vexaLoaded(s.RewardedPlacementId); }));
    Counts first;
    s.ShowRewardedAd(first.onSuccess(), first.onFail());
    e().ads().watchToEnd();
    // Stops on the frame where the close is logged, which leaves the 0.2 s reload still under way
    // for the second request.
    ASSERT_TRUE(runUntil([&] { return count("Rewarded ad full screen content closed.") == 1; }));
    EXPECT_EQ(first.success, 1);
    EXPECT_TRUE(s.isRewardedAdLoaded) << "the flag survives the show";
    EXPECT_FALSE(s.rewardedAd) << "the shown ad is gone; its successor is loading";

    Counts during;
    s.ShowRewardedAd(during.onSuccess(), during.onFail());
    EXPECT_EQ(e().ads().showing(), AdScreen::VexaRewarded);
    e().ads().watchToEnd();
    run(0.5f);
    EXPECT_EQ(during.success, 1);
    // The count would reach 2 if the second ad's completion still held the action of the first
    // request.
    EXPECT_EQ(first.success, 1) << "an earlier request's action is not run again";
}

// Only one rewarded request can be open at a time. The second must not replace the first one's
// callbacks, or the reward would go to the wrong offer, so it fails at once and the first carries
// on.
TEST_F(ServiceTest, ASecondRewardedRequestWhileOneIsPendingIsRefused) {
    struct Case {
        const char* name;
        bool primary; // else the video network serves
        AdScreen shown;
    };
    const Case cases[] = {{"primary", true, AdScreen::Rewarded}, {"video", false, AdScreen::VexaRewarded}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        MobAdsNetwork& s = addService();
        if (!c.primary) s.Novamob_Rewarded = "";
        // The video placement has to be ready in both rows. In the primary row this also proves
        // that the second request is refused and not passed on to the free network.
        ASSERT_TRUE(runUntil(
            [&] { return sim().vexaLoaded(s.RewardedPlacementId) && (!c.primary || s.rewardedAd); }));
        Counts time, health;
        // Both offers answered in the same frame.
        s.ShowRewardedAd(time.onSuccess(), time.onFail());
        s.ShowRewardedAd(health.onSuccess(), health.onFail());
        EXPECT_TRUE(s.rewardedPending());
        EXPECT_EQ(health.fail, 1) << "the refused request is told at once";
        EXPECT_EQ(e().ads().showing(), c.shown);
        e().ads().watchToEnd();
        run(1);
        EXPECT_EQ(time.success, 1) << "the reward goes to the request that was shown";
        EXPECT_EQ(time.fail, 0);
        EXPECT_EQ(health.success, 0);
        EXPECT_FALSE(s.rewardedPending());
        // Once answered, a new request is served again.
        ASSERT_TRUE(
            runUntil([&] { return sim().vexaLoaded(s.RewardedPlacementId) && !sim().pendingEvents(); }));
        Counts later;
        s.ShowRewardedAd(later.onSuccess(), later.onFail());
        EXPECT_NE(e().ads().showing(), AdScreen::None);
        e().ads().watchToEnd();
        run(1);
        EXPECT_EQ(later.success, 1);
    }
}

// A video ad that cannot be shown must end its request through the fail callback and clear the
// pending state; otherwise later requests would be turned away for good.
TEST_F(ServiceTest, WithNoFillEveryRewardedRequestFailsAndTheVideoNetworkIsRetried) {
    cfg().fillRate = 0;
    MobAdsNetwork& s = addService();
    s.VexaRetrySeconds = 3;
    // Two failures, one for the interstitial placement and one for the rewarded one. The network
    // itself is initialised, so this is not the path of an unsupported network.
    ASSERT_TRUE(runUntil([&] { return count("VexaAds OnVexaAdsFailedToLoad") == 2; }));
    EXPECT_FALSE(s.isRewardedAdLoaded);
    EXPECT_TRUE(e().ads().vexa().isInitialized());
    // Three rounds, since the first could pass while leaving state behind that breaks the next.
    // Each gets its own counters, so a late callback cannot be credited to another round.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Counts n;
        s.ShowRewardedAd(n.onSuccess(), n.onFail());
        run(0.5f);
        EXPECT_EQ(n.fail, 1) << "the video network could not show: the failure path runs";
        EXPECT_EQ(n.success, 0);
        EXPECT_EQ(e().ads().showing(), AdScreen::None);
        EXPECT_FALSE(s.rewardedPending());
    }
    int failedLoads = count("VexaAds OnVexaAdsFailedToLoad");
    cfg().fillRate = 1;
    // Four seconds is longer than the 3 s retry interval, so a retry falls due after the fill rate
    // was raised.
    run(4);
    EXPECT_GT(count("VexaAds OnVexaAdsFailedToLoad") + count("VexaAds OnVexaAdsAdLoaded"), failedLoads)
        << "a failed load is tried again later";
    EXPECT_TRUE(sim().vexaLoaded(s.RewardedPlacementId));
    EXPECT_TRUE(sim().vexaLoaded(s.InterstitialPlacementId));
    Counts n;
    s.ShowRewardedAd(n.onSuccess(), n.onFail());
    // The primary's loads were answered while nothing filled and it holds no ad now, so the video
    // network serves this request.
    EXPECT_EQ(e().ads().showing(), AdScreen::VexaRewarded);
    e().ads().watchToEnd();
    run(0.5f);
    EXPECT_EQ(n.success, 1);
}

// InitializeAds() may be called again at any time. The primary starts over and reloads its slots,
// while the secondary must be started only once in the life of the service.
TEST_F(ServiceTest, RepeatedInitialisationReloadsEverySlotButStartsTheSecondaryOnce) {
    MobAdsNetwork& s = addService();
    // Waits for consent first, so that the calls below really start the networks.
    ASSERT_TRUE(settle(s));
    s.InitializeAds();
    run(2);
    s.InitializeAds();
    s.InitializeAds();
    run(2);
    // The start-up step, then three calls: four completions, each reloading all four slots.
    EXPECT_EQ(sim().novaInitializeCalls(), 4);
    EXPECT_EQ(count("Interstitial ad1 loaded with response : "), 4);
    EXPECT_EQ(count("Rewarded ad loaded with response : "), 4);
    EXPECT_EQ(sim().vexaInitializations(), 1);
    EXPECT_EQ(count("VexaAds OnInitializationComplete"), 1);
    // Four initialisations create a standard and a custom banner each time. Only the last pair may
    // remain, or 8 would be listed.
    EXPECT_EQ(sim().banners().size(), 2u) << "replaced banners are destroyed";
    EXPECT_TRUE(sim().raiseAdEventsOnMainThread());
    EXPECT_EQ(sim().vexaGameId(), s._gameId);
}

// Start-up and load failures of the secondary network end up as log lines. Two load lines stand
// for its two placements, and without a connection it never gets as far as loading.
TEST_F(ServiceTest, SecondaryNetworkFailuresAreOnlyLogged) {
    struct Case {
        const char* name;
        bool offline;
        float fillRate;
        std::vector<std::pair<std::string, int>> logs;
    };
    const Case cases[] = {
        {"online", false, 1, {{"VexaAds OnInitializationComplete", 1}, {"VexaAds OnVexaAdsAdLoaded", 2}}},
        {"no fill",
         false,
         0,
         {{"VexaAds OnInitializationComplete", 1}, {"VexaAds OnVexaAdsFailedToLoad", 2}}},
        {"offline",
         true,
         1,
         {{"VexaAds OnInitializationFailed", 1}, {"VexaAds OnInitializationComplete", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg().fillRate = c.fillRate;
        MobAdsNetwork& s = addService();
        ASSERT_TRUE(settle(s));
        // The connection goes while the networks start.
        cfg().offline = c.offline;
        s.InitializeAds();
        run(2);
        for (auto& [text, n] : c.logs)
            EXPECT_EQ(count(text), n) << text;
    }
}

// Time, updates and sound stop for the ad, but the game's time scale is left as it was. A game
// that used the scale for its own pause or slow motion therefore finds it unchanged at 0.5.
TEST_F(ServiceTest, AFullScreenAdFreezesTheGameButNotItsTimeScale) {
    MobAdsNetwork& s = addService();
    auto& ticker = e().createObject("ticker").addBehaviour<Ticker>();
    ASSERT_TRUE(runUntil([&] { return s.interstitial1 != nullptr; }));
    // Muting first separates restoring the former state from plainly switching the sound on. The
    // second half repeats the check with sound on, where it must return right after the close.
    e().audio().setPaused(true); // the game had muted itself
    e().time().timeScale = 0.5f;
    int frames = ticker.frames;
    float gameTime = e().time().time;

    s.ShowInterstitial();
    run(1);
    EXPECT_TRUE(e().suspended());
    EXPECT_TRUE(e().audio().paused());
    EXPECT_EQ(ticker.frames, frames);
    EXPECT_FLOAT_EQ(e().time().time, gameTime);
    EXPECT_FLOAT_EQ(e().time().timeScale, 0.5f);

    e().ads().closeAd(true);
    run(0.5f);
    EXPECT_FALSE(e().suspended());
    EXPECT_TRUE(e().audio().paused()) << "the game's own mute is restored";
    EXPECT_GT(ticker.frames, frames);
    EXPECT_EQ(count("Interstitial ad1 full screen content closed."), 1);

    e().audio().setPaused(false);
    // The closed ad needs a successor, and the pointer alone is not enough because a held ad may
    // no longer be showable.
    ASSERT_TRUE(runUntil([&] { return s.interstitial1 && s.interstitial1->canShowAd(); }));
    s.ShowInterstitial();
    run(0.1f);
    EXPECT_TRUE(e().audio().paused());
    e().ads().closeAd(true);
    EXPECT_FALSE(e().audio().paused());
}

// Sound after an ad follows the game's latest wish, not its state when the ad opened. In the first
// row the game was playing at that moment and muted itself afterwards, so restoring the earlier
// state would wrongly turn the sound on.
TEST_F(ServiceTest, TheGamesOwnMuteDuringAnAdIsKeptWhenTheAdCloses) {
    struct Case {
        const char* name;
        bool mutedBefore, mutesAfterShowing;
        bool pausedAfter;
    };
    const Case cases[] = {
        {"pausing: show first, then mute", false, true, true},
        {"already muted", true, false, true},
        {"playing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        MobAdsNetwork& s = addService();
        ASSERT_TRUE(runUntil([&] { return sim().vexaLoaded(s.InterstitialPlacementId); }));
        e().audio().setPaused(c.mutedBefore);
        s.ShowVexaInterstitial();
        if (c.mutesAfterShowing) e().audio().setPaused(true); // in the same frame, as the pause does
        run(0.5f);
        ASSERT_EQ(e().ads().showing(), AdScreen::VexaInterstitial);
        EXPECT_TRUE(e().audio().paused()) << "the ad holds the sound";
        e().ads().closeAd(true);
        run(0.5f);
        EXPECT_EQ(e().audio().paused(), c.pausedAfter);
    }
}

// A held scene hides the banners without changing their requested status. Requests made there are
// remembered and applied on leaving: the standard banner returns and the rectangle, hidden in the
// meantime, does not.
TEST_F(ServiceTest, BannersStayHiddenInScenesWithoutRoomForThem) {
    MobAdsNetwork& s = addService();
    s.HideBannersInScenes = {"levelselection"};
    s.ShowBanner();
    s.ShowCustomBanner();
    ASSERT_TRUE(runUntil([&] {
        return s.bannerView && s.bannerView->isVisible() && s.customBannerView &&
               s.customBannerView->isVisible();
    }));
    ASSERT_TRUE(e().scenes().loadScene("levelselection"));
    run(0.2f);
    EXPECT_FALSE(s.bannerView->isVisible());
    EXPECT_FALSE(s.customBannerView->isVisible());
    s.ShowBanner(); // asked for while held: remembered, not shown
    // Reinitialising replaces both banners while they are held back, so the checks below read the
    // views from the service again. The new ones must stay hidden when their load finishes.
    s.InitializeAds();
    run(2);
    EXPECT_FALSE(s.bannerView->isVisible()) << "a banner loading here stays hidden";
    EXPECT_EQ(s.statusOfBanner, BannerStatus::Show);
    s.HideCustomBanner();
    ASSERT_TRUE(e().scenes().loadScene("vehicleselection"));
    run(0.2f);
    EXPECT_TRUE(s.bannerView->isVisible()) << "leaving the scene applies the requested status";
    EXPECT_FALSE(s.customBannerView->isVisible());
}

// A script answers ads by sending messages to a named object. The return value 1 says that one
// receiver handled the message, and an answer that fits nothing on screen gives a warning only.
TEST_F(ServiceTest, SimulatorObjectAnswersTheAdByOperation) {
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return s.isRewardedAdLoaded; }));
    Counts n;
    s.ShowRewardedAd(n.onSuccess(), n.onFail());
    SceneObject* sim = e().findPath("AdSimulator");
    ASSERT_NE(sim, nullptr);
    EXPECT_TRUE(sim->keptAcrossLoads());
    EXPECT_EQ(sim->sendMessage("WatchToEnd"), 1);
    run(0.5f);
    EXPECT_EQ(n.success, 1);
    sim->sendMessage("CloseAd");
    EXPECT_TRUE(logged(LogLevel::Warning, "AdSimulator.CloseAd: nothing of that kind is shown"));
}

// With no player to answer, an ad finishes by itself after the configured 1 s. This counts as
// watched to the end, so the reward is paid within the 1.5 s run.
TEST_F(ServiceTest, HeadlessAutoCloseFinishesAdsWhenAsked) {
    cfg().headlessAutoClose = 1;
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return s.isRewardedAdLoaded; }));
    Counts n;
    s.ShowRewardedAd(n.onSuccess(), n.onFail());
    run(1.5f);
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
    EXPECT_EQ(n.success, 1);
}

// Builds its own engines, since the options must be given before the ads platform is created.
// Entries apply from left to right and later ones win: "offline" followed by "online" leaves the
// networks online.
TEST(AdsOptions, CommandLineChoosesHowTheNetworksBehave) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const AdsConfig&)> holds;
    };
    // A plain fill also replaces an earlier value for a single network: nova.fill=0.25 followed by
    // fill=0.5 gives 0.5 for both. The space after that comma is accepted.
    const Case cases[] = {
        {{}, [](const AdsConfig& c) { return !c.offline && c.novaFill() == 1 && c.vexaFill() == 1; }},
        {{"--ads", "offline"}, [](const AdsConfig& c) { return c.offline; }},
        {{"--ads", "nofill"},
         [](const AdsConfig& c) { return !c.offline && c.novaFill() == 0 && c.vexaFill() == 0; }},
        {{"--ads", "offline", "--ads", "online"}, [](const AdsConfig& c) { return !c.offline; }},
        {{"--ads", "online,vexa.fill=0"},
         [](const AdsConfig& c) { return c.novaFill() == 1 && c.vexaFill() == 0; }},
        {{"--ads", "nova.fill=0.25, fill=0.5"},
         [](const AdsConfig& c) { return c.novaFill() == 0.5f && c.vexaFill() == 0.5f; }},
        {{"--ads", "latency=0.2..1.5"},
         [](const AdsConfig& c) { return c.loadLatency == 0.2f && c.loadLatencyMax == 1.5f; }},
        {{"--ads", "showfail=0.5,expire=20,closedelay=1,consent=required"},
         [](const AdsConfig& c) {
             return c.showFailRate == 0.5f && c.adLifetime == 20 && c.interstitialCloseDelay == 1 &&
                    c.consentRequired;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Engine e(options(":memory:", c.args));
        EXPECT_TRUE(c.holds(e.ads().config()));
    }
    // A wrong list changes nothing and says what is wrong.
    const std::pair<const char*, const char*> bad[] = {
        {"sometimes", "\"sometimes\" is not online, offline, nofill or KEY=VALUE"},
        {"offline,fill=2", "\"fill=2\": fill takes a share from 0 to 1"},
        {"latency=2..1", "latency takes seconds, or a range MIN..MAX"},
        {"latency=nan", "latency takes seconds, or a range MIN..MAX"},
        {"latency=1..infinity", "latency takes seconds, or a range MIN..MAX"},
        {"autoclose=inf", "autoclose takes seconds, 0 or more"},
        {"showfail=-nan", "showfail takes a share from 0 to 1"},
        {"colour=red", "unknown key \"colour\""},
        {"", "an empty list"},
    };
    for (auto [spec, why] : bad) {
        SCOPED_TRACE(spec);
        AdsConfig c;
        auto err = applyAdsSpec(spec, c);
        ASSERT_TRUE(err);
        EXPECT_NE(err->find(why), std::string::npos) << *err;
        // "offline,fill=2" is the telling row: its first entry is valid and still must not take
        // effect, so the list is checked as a whole before anything is stored.
        EXPECT_FALSE(c.offline) << "nothing of a wrong list is applied";
    }
    // A wrong list on the command line does not stop the engine from starting; it logs the flag
    // with the reason.
    Engine e(options(":memory:", {"--ads", "sometimes"}));
    EXPECT_TRUE(e.log().contains("--ads sometimes: \"sometimes\" is not online"));
}

// The object exists without a service or a scene and survives clearing the scene, so a script can
// configure the networks before the first request. A rejected value is reported in a warning.
TEST_F(ServiceTest, SimulatorObjectSetsTheNetworksFromTheStart) {
    // There before any scene or ad, so that a script's first lines can set it up.
    SceneObject* o = e().findPath("AdSimulator");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->keptAcrossLoads());
    o->sendMessage("Configure", std::string("nofill,latency=0.1..0.3"));
    EXPECT_EQ(cfg().novaFill(), 0);
    EXPECT_FLOAT_EQ(cfg().loadLatencyMax, 0.3f);
    o->sendMessage("Configure", std::string("fill=7"));
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "AdSimulator.Configure: \"fill=7\": fill takes a share from 0 to 1; nothing changed"));
    e().clearScene();
    EXPECT_TRUE(Ref<SceneObject>(e().findPath("AdSimulator")));
}

// Draws 40 delays and checks both limits and the spread. A fixed delay would pass the limits but
// not the spread of more than 0.5 s in a range 1 s wide.
TEST_F(ServiceTest, LatencyVariesWithinItsRange) {
    cfg().loadLatency = 0.2f;
    cfg().loadLatencyMax = 1.2f;
    // Both start outside the range, so the first draw replaces them.
    float lo = 10, hi = 0;
    for (int i = 0; i < 40; ++i) {
        float d = sim().answerDelay();
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_GE(lo, 0.2f);
    EXPECT_LE(hi, 1.2f);
    EXPECT_GT(hi - lo, 0.5f) << "answers do not all take the same time";
    // A negative maximum switches the range off, and the delay is then exactly loadLatency.
    cfg().loadLatencyMax = -1;
    EXPECT_FLOAT_EQ(sim().answerDelay(), 0.2f);
}

// Setting only the secondary's own rate leaves the primary on the general one, so a test can force
// the fallback in one direction without touching the other network.
TEST_F(ServiceTest, PerNetworkFillRates) {
    cfg().vexaFillRate = 0;
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return count("VexaAds OnVexaAdsFailedToLoad") == 2 && s.interstitial1; }))
        << "the primary network still fills";
    EXPECT_TRUE(s.isRewardedAdLoaded);
}

// Here the ad does open and then breaks off, so the failure comes after the show call has
// returned. The request must still fail exactly once, the engine must resume and the pending state
// must clear.
TEST_F(ServiceTest, AnAdThatBreaksOffAfterOpeningRunsTheFailurePath) {
    struct Case {
        const char* name;
        bool primary;
        const char* logLine;
    };
    const Case cases[] = {
        {"primary", true,
         "Rewarded ad failed to open full screen content with error : The ad stopped: it could not be "
         "played."},
        {"video", false, "VexaAds OnVexaAdsShowFailure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg().showFailRate = 1;
        // The break comes 0.5 s after opening, so the ad is seen on screen directly after the call
        // and is gone after 1 s.
        cfg().showFailAfter = 0.5f;
        MobAdsNetwork& s = addService();
        if (!c.primary) s.Novamob_Rewarded = "";
        ASSERT_TRUE(runUntil(
            [&] { return sim().vexaLoaded(s.RewardedPlacementId) && (!c.primary || s.rewardedAd); }));
        Counts n;
        s.ShowRewardedAd(n.onSuccess(), n.onFail());
        EXPECT_NE(e().ads().showing(), AdScreen::None) << "the ad opens";
        run(1);
        EXPECT_EQ(e().ads().showing(), AdScreen::None) << "and breaks off";
        EXPECT_FALSE(e().suspended());
        EXPECT_EQ(n.fail, 1);
        EXPECT_EQ(n.success, 0);
        EXPECT_EQ(count(c.logLine), 1);
        EXPECT_FALSE(s.rewardedPending());
    }
}

// A held ad can go stale: rewardedAd is still set but canShowAd() is false. The service has to
// test the latter, report the failure and load a replacement that the next request can use.
TEST_F(ServiceTest, AnAdThatExpiredBeforeItWasShownIsReplaced) {
    cfg().adLifetime = 5;
    // Without the secondary network there is no fallback to hide the expired ad.
    cfg().vexaSupported = false;
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return s.rewardedAd && s.interstitial1; }));
    // Six seconds is past the 5 s lifetime. The ad is not renewed just because time passes; the
    // failed request below brings the new load.
    run(6);
    EXPECT_FALSE(s.rewardedAd->canShowAd());
    Counts n;
    s.ShowRewardedAd(n.onSuccess(), n.onFail());
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
    EXPECT_EQ(n.fail, 1) << "an expired ad and no video network: the player is told";
    ASSERT_TRUE(runUntil([&] { return s.rewardedAd && s.rewardedAd->canShowAd(); })) << "a fresh ad loads";
    s.ShowRewardedAd(n.onSuccess(), n.onFail());
    EXPECT_EQ(e().ads().showing(), AdScreen::Rewarded);
    e().ads().watchToEnd();
    run(0.5f);
    EXPECT_EQ(n.success, 1);

    // A video placement expires too.
    fresh();
    cfg().adLifetime = 5;
    MobAdsNetwork& v = addService();
    v.Novamob_Rewarded = "";
    ASSERT_TRUE(runUntil([&] { return sim().vexaLoaded(v.RewardedPlacementId); }));
    run(6);
    EXPECT_FALSE(sim().vexaLoaded(v.RewardedPlacementId));
    Counts m;
    v.ShowRewardedAd(m.onSuccess(), m.onFail());
    run(0.5f);
    EXPECT_EQ(m.fail, 1);
    EXPECT_TRUE(runUntil([&] { return sim().vexaLoaded(v.RewardedPlacementId); })) << "and is loaded again";
}

// At 1 s the close is refused with a warning, and at 3.1 s, just past the 3 s delay, it works. The
// forced close needs no waiting, as no frame runs between the show and the close.
TEST_F(ServiceTest, CloseHonoursTheCloseDelayUnlessForced) {
    cfg().interstitialCloseDelay = 3;
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return s.interstitial1 != nullptr; }));
    SceneObject* o = e().findPath("AdSimulator");
    s.ShowInterstitial();
    run(1);
    o->sendMessage("CloseAd");
    EXPECT_EQ(e().ads().showing(), AdScreen::Interstitial);
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "AdSimulator.CloseAd: the ad cannot be closed yet (ForceCloseAd closes it now)"));
    run(2.1f);
    o->sendMessage("CloseAd");
    EXPECT_EQ(e().ads().showing(), AdScreen::None);

    ASSERT_TRUE(runUntil([&] { return s.interstitial1 && s.interstitial1->canShowAd(); }));
    s.ShowInterstitial();
    o->sendMessage("ForceCloseAd");
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
}

// The error lines carry the reason given by the network, and no ad object is kept after a failed
// load.
TEST_F(ServiceTest, NoFillLogsTheLoadErrors) {
    cfg().fillRate = 0;
    MobAdsNetwork& s = addService();
    run(2);
    EXPECT_TRUE(logged(LogLevel::Error, "interstitial ad1 failed to load an ad with error : "
                                        "No fill: the ad server had no ad to show."));
    EXPECT_TRUE(logged(LogLevel::Error, "Rewarded ad failed to load an ad with error : "
                                        "No fill: the ad server had no ad to show."));
    EXPECT_FALSE(s.isRewardedAdLoaded);
    EXPECT_FALSE(s.interstitial1);
}

// Sets a package name of its own, so the expected address does not depend on the build. That
// address goes through the same conversion as the device uses before the two are compared.
TEST_F(ServiceTest, RateUsOpensTheStorePageOfThisApp) {
    MobAdsNetwork& s = addService();
    EXPECT_FALSE(s.PackageName.empty()) << "the build's package name";
    s.PackageName = "com.example.heli";
    s.RateUs();
    EXPECT_EQ(e().device().lastOpenedUrl(), Device::browserUrl("market://details?id=com.example.heli"));
}

// Builds the object from scene data instead of addService(), which sets the controller reference
// by hand. This shows that the template makes that link itself and starts with the rectangle
// hidden.
TEST_F(ServiceTest, TemplateCarriesTheServiceWithItsConsentController) {
    std::string error;
    Json doc = {{"objects", Json::array({{{"name", "AdsManager"}, {"template", "AdsManager"}}})}};
    ASSERT_TRUE(e().scenes().buildJson(doc, "ads.json", error)) << error;
    ASSERT_NE(MobAdsNetwork::instance(engine->world()), nullptr);
    MobAdsNetwork& s = *MobAdsNetwork::instance(engine->world());
    EXPECT_EQ(s._consentController.get(), s.getBehaviour<ConsentController>());
    EXPECT_EQ(s.statusOfCustomBanner, BannerStatus::Hide);
    ASSERT_TRUE(runUntil([&] { return s.initialized && s.bannerView && s.bannerView->isVisible(); }));
    EXPECT_FALSE(s.customBannerView->isVisible()) << "the rectangle waits until asked";
}

// Escape obeys the same close delay as the player's close control. The second wait is the
// configured delay on top of the 1 s already passed, so the test holds for any default longer than
// 1 s.
TEST_F(ServiceTest, EscapeClosesAnAdOnceItsCloseControlIsUp) {
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return s.interstitial1 != nullptr; }));
    auto escape = [&] {
        e().input().setKey("Escape", true);
        e().frame(1.f / 60);
        e().input().setKey("Escape", false);
        e().frame(1.f / 60);
    };
    s.ShowInterstitial();
    run(1);
    escape();
    EXPECT_EQ(e().ads().showing(), AdScreen::Interstitial) << "too early to close";
    run(cfg().interstitialCloseDelay);
    escape();
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
}

// Centred banners split the free width: (1280 - 320) / 2 = 480. Bottom ones subtract their height:
// 720 - 50 = 670. The middle rectangle does both: (1280 - 300) / 2 = 490 and (720 - 250) / 2 =
// 235. A smart banner takes the full width.
TEST_F(ServiceTest, BannersAreDrawnAtTheirAnchors) {
    struct Case {
        nova::AdPosition position;
        nova::AdSize size;
        UiRect rect; // in a 1280x720 window
    };
    using P = nova::AdPosition;
    const Case cases[] = {
        {P::Top, nova::AdSize::Banner(), {480, 0, 320, 50}},
        {P::Bottom, nova::AdSize::Banner(), {480, 670, 320, 50}},
        {P::TopLeft, nova::AdSize::MediumRectangle(), {0, 0, 300, 250}},
        {P::TopRight, nova::AdSize::Banner(), {960, 0, 320, 50}},
        {P::BottomLeft, nova::AdSize::Banner(), {0, 670, 320, 50}},
        {P::BottomRight, nova::AdSize::MediumRectangle(), {980, 470, 300, 250}},
        {P::Center, nova::AdSize::MediumRectangle(), {490, 235, 300, 250}},
        {P::Bottom, nova::AdSize::SmartBanner(), {0, 670, 1280, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        // Made directly in the simulation, so the layout is tested without consent, loading or the
        // service.
        auto b = sim().createBannerView("unit", c.size, c.position);
        UiRect r = sim().bannerRect(*b);
        EXPECT_FLOAT_EQ(r.x, c.rect.x);
        EXPECT_FLOAT_EQ(r.y, c.rect.y);
        EXPECT_FLOAT_EQ(r.w, c.rect.w);
        EXPECT_FLOAT_EQ(r.h, c.rect.h);
        b->destroy();
    }
    MobAdsNetwork& s = addService();
    // Set before the first frame, so that the first banner request already uses this type and
    // position.
    s._bannerType = AdSizes::SmartBanner;
    s._bannerPosition = P::Bottom;
    ASSERT_TRUE(runUntil([&] { return s.bannerView && s.bannerView->isVisible(); }));
    EXPECT_EQ(s.bannerView->size(), nova::AdSize::SmartBanner());
    EXPECT_EQ(s.bannerView->position(), P::Bottom);
}

// Destroys the service while answers are still on their way. Two seconds is ample for them to
// arrive, so unchanged counts show that they were dropped and did not reach a destroyed object.
// `s` is invalid after the destroy call.
TEST_F(ServiceTest, ADestroyedServiceGetsNoMoreCallbacks) {
    MobAdsNetwork& s = addService();
    run(2);
    ASSERT_EQ(count("VexaAds OnVexaAdsAdLoaded"), 2);
    s.RequestInterstitial1();
    s.LoadVexaRewarded();
    s.ShowVexaInterstitial();
    e().ads().closeAd(true);
    e().destroy(s.sceneObject()); // loads and listener calls are still on their way
    run(2);
    EXPECT_EQ(MobAdsNetwork::instance(engine->world()), nullptr);
    EXPECT_EQ(count("Interstitial ad1 loaded with response : "), 1);
    EXPECT_EQ(count("VexaAds OnVexaAdsAdLoaded"), 2);
}
