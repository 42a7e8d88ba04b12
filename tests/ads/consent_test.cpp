// SPDX-License-Identifier: MIT
#include <fstream>

#include "ads/app_open_ad_controller.h"
#include "ads/gdpr_script.h"
#include "ads/loading_ad.h"
#include "ads/privacy_options_button.h"
#include "ads_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/text_mesh.h"

using namespace adstest;

namespace {

// Checks how consent gates the ads, and how the loading overlay, the app open controller and the
// privacy button behave, on an engine with simulated networks. A test sets the network config
// first, adds the service or controller next, then steps frames of 1/60 s and reads the outcome
// from the simulation, the log and the preferences. The table tests that need separate
// installations call fresh() per case, so a stored decision cannot leak into the next one, while
// restart() keeps the data directory to play a later run of the app.
enum class Prior { None, Agreed, Declined };

// Prior::None falls through both tests and does nothing, so a row without an answer can take the
// same path as the others. For a real answer the callers first wait for the form or check that it
// is showing.
void answer(AdsPlatform& ads, Prior p) {
    if (p == Prior::Agreed) ads.agreeConsent();
    if (p == Prior::Declined) ads.declineConsent();
}

} // namespace

using ConsentTest = AdsFixture;

// Each row may play two runs: an optional earlier one that stores a decision, then the run under
// test on the same directory. The counts separate the paths: a stored decision gives two
// initialisations even when offline, a first run gives one once consent is settled, and a first
// run without a connection gives none.
TEST_F(ConsentTest, StartUpInitialisesAdsOnlyWhenConsentAllowsThem) {
    const std::string failed = "Failed to gather consent with error: "
                               "Network error: the consent information could not be updated.";
    struct Case {
        const char* name;
        // None skips the earlier run altogether, so the row starts from an empty installation.
        Prior earlierRun; // decision stored by an earlier run
        bool consentRequired;
        bool offline;
        Prior answerNow; // answer to a form shown in this run
        bool formShown;
        // Counted over the run under test only, because the simulation belongs to the engine and
        // restart() builds a new one.
        int initialisations; // InitializeAds calls of the start-up step
        bool failure;
    };
    const Case cases[] = {
        {"first run, not required", Prior::None, false, false, Prior::None, false, 1, false},
        {"first run, required, agree", Prior::None, true, false, Prior::Agreed, true, 1, false},
        {"first run, required, decline", Prior::None, true, false, Prior::Declined, true, 1, false},
        {"later run, obtained", Prior::Agreed, true, false, Prior::None, false, 2, false},
        {"first run, offline", Prior::None, true, true, Prior::None, false, 0, true},
        {"later run, offline", Prior::Agreed, true, true, Prior::None, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // The earlier run needs consentRequired set, or no form would appear and there would be no
        // decision to store. The second of running after the answer lets it settle before the
        // engine is torn down.
        if (c.earlierRun != Prior::None) {
            cfg().consentRequired = true;
            addService();
            ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
            answer(e().ads(), c.earlierRun);
            run(1);
            restart();
        }
        // Set again after restart(), since the new engine starts with a new config that carries
        // only the fixture's quick timings. It has to come before addService() and the first
        // frame, when the consent update begins.
        cfg().consentRequired = c.consentRequired;
        cfg().offline = c.offline;
        addService();
        run(1);
        EXPECT_EQ(e().ads().showing() == AdScreen::ConsentForm, c.formShown);
        // With the form up the engine is suspended and the call count must still be 0. Asking only
        // after the answer would not show whether ads had started too early.
        if (c.formShown) {
            EXPECT_TRUE(e().suspended());
            EXPECT_EQ(sim().novaInitializeCalls(), 0) << "nothing starts before the answer";
            answer(e().ads(), c.answerNow);
            run(1);
        }
        EXPECT_EQ(sim().novaInitializeCalls(), c.initialisations);
        EXPECT_EQ(logged(LogLevel::Error, failed), c.failure);
        EXPECT_EQ(count("NovaAds consent updated."), c.failure ? 0 : 1);
        // The "Consent" preference exists only after a failed gathering, where it holds 0. The
        // default of 7 in the read below tells a stored 0 from a missing key.
        EXPECT_EQ(e().prefs().hasKey("Consent"), c.failure);
        if (c.failure) {
            EXPECT_EQ(e().prefs().getInt("Consent", 7), 0);
        }
        // Ads are personalised only by an agreement, given now or in the earlier run. A region
        // that does not require consent allows ads but leaves this false, and so does a declined
        // form.
        EXPECT_EQ(sim().personalizedAds(), c.answerNow == Prior::Agreed || c.earlierRun == Prior::Agreed);
    }
}

// Follows one decision through the file on disk: it is written after the answer, cleared by the
// reset, and read again by a second engine on the same directory.
TEST_F(ConsentTest, ConsentIsKeptPerInstallationAndCanBeReset) {
    cfg().consentRequired = true;
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
    e().ads().agreeConsent();
    run(1);
    std::string file = sim().consentFile();
    ASSERT_TRUE(std::filesystem::exists(file));
    // A leftover file with this suffix would mean that the save stopped before its last step.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_EQ(sim().consentStatus(), nova::ConsentStatus::Obtained);

    // The reset takes effect in memory at once, with no frame between the call and the checks. The
    // restart afterwards proves that the stored copy changed as well; otherwise the new engine
    // would load the earlier agreement again.
    s.getBehaviour<ConsentController>()->ResetConsentInformation();
    EXPECT_EQ(sim().consentStatus(), nova::ConsentStatus::Unknown);
    EXPECT_FALSE(s.getBehaviour<ConsentController>()->CanRequestAds());
    restart();
    EXPECT_EQ(sim().consentStatus(), nova::ConsentStatus::Unknown) << "the reset is on disk too";
}

// A consent file that cannot be parsed must count as no decision: the status is Unknown, a warning
// is logged and the form is offered, rather than start-up failing or an old answer being assumed.
TEST_F(ConsentTest, DamagedConsentFileAsksAgain) {
    {
        // The text stops after the colon, so it is not valid JSON. The inner scope closes the
        // stream, which flushes the file before the restart reads it.
        std::ofstream out(dir + "/ads_consent.json");
        out << "{\"status\": ";
    }
    // The fixture has already built an engine before the test body runs, so only a new one will
    // read the damaged file.
    restart();
    EXPECT_EQ(sim().consentStatus(), nova::ConsentStatus::Unknown);
    bool warned = false;
    for (auto& l : log().lines())
        warned |= l.level == LogLevel::Warning && l.text.find("damaged consent") != std::string::npos;
    EXPECT_TRUE(warned);
    cfg().consentRequired = true;
    addService();
    EXPECT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
}

// The form can be opened again after consent is settled, both where it was required and declined
// and where it was never required. In both cases agreeing turns personalised ads from false to
// true.
TEST_F(ConsentTest, PrivacyOptionsReopenTheFormAndChangeTheDecision) {
    struct Case {
        const char* name;
        bool consentRequired;
    };
    for (const Case& c : {Case{"required", true}, Case{"not required", false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg().consentRequired = c.consentRequired;
        MobAdsNetwork& s = addService();
        if (c.consentRequired) {
            ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
            e().ads().declineConsent();
        }
        run(1);
        EXPECT_FALSE(sim().personalizedAds());
        // The direct call, as a settings screen makes it.
        std::vector<std::optional<std::string>> results;
        // Collecting the results in a vector shows how often the callback runs as well as what it
        // gets. Exactly one entry holding nullopt means one successful completion.
        s.ShowPrivacyOptionsForm([&](std::optional<std::string> err) { results.push_back(err); });
        ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }))
            << "the form shows although a decision is stored";
        e().ads().agreeConsent();
        run(1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], std::nullopt);
        EXPECT_TRUE(sim().personalizedAds()) << "the new answer counts";
        EXPECT_TRUE(s.getBehaviour<ConsentController>()->CanRequestAds());
        EXPECT_TRUE(logged(LogLevel::Info, "Privacy options updated."));
    }
}

// Covers two layers of the same failure. The controller's callback receives the technical network
// message, while the button puts a text for the player on its notice object.
TEST_F(ConsentTest, PrivacyOptionsFailuresCompleteThroughTheErrorPopupChainAndTellThePlayer) {
    cfg().consentRequired = true;
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
    e().ads().declineConsent();
    run(1);
    auto* cc = s.getBehaviour<ConsentController>();
    std::vector<std::optional<std::string>> results;
    // The connection goes only after the first decision is stored, so the failure comes from the
    // options form and not from the consent update at start-up.
    cfg().offline = true;
    cc->ShowPrivacyOptionsForm([&](std::optional<std::string> err) { results.push_back(err); });
    run(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "Network error: the privacy options could not be loaded.");

    // The privacy screen's button shows the reason on its notice for a few seconds.
    SceneObject& notice = e().createObject("notice");
    notice.addBehaviour<TextMesh>();
    // Starts inactive so that the later activeSelf() check can only be true because the button
    // switched it on.
    notice.setActive(false);
    SceneObject& b = e().createObject("AdChoices");
    auto& button = b.addBehaviour<PrivacyOptionsButton>();
    button.notice = Ref<SceneObject>(&notice);
    // Two seconds on screen fits the two checks: the notice is still up 1 s after "Open" and gone
    // at 2.5 s, provided the error arrived within the first half second.
    button.noticeSeconds = 2;
    b.sendMessage("Open");
    run(1);
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_NE(notice.getBehaviour<TextMesh>()->text.find("Check your connection"), std::string::npos);
    run(1.5f);
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
    // With the connection back, the same button opens the form and leaves the notice hidden, so
    // the earlier failure leaves no state behind that blocks a new try.
    cfg().offline = false;
    b.sendMessage("Open");
    EXPECT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
    EXPECT_FALSE(notice.activeSelf());
}

// Requests made before consent is settled must not reach a network, yet the wish for a banner must
// survive until ads can start. Runs with and without a required form, because only the first needs
// an answer after the connection returns.
TEST_F(ConsentTest, OfflineAtLaunchRequestsNoAdUntilConsentIsSettled) {
    for (bool required : {true, false}) {
        SCOPED_TRACE(required ? "consent required" : "consent not required");
        fresh();
        cfg().consentRequired = required;
        cfg().offline = true;
        MobAdsNetwork& s = addService();
        // Shortens the retry so that it falls inside the test. The 1 s and 3 s runs make 4 s in
        // all, enough for the first attempt and at least one more at about 2 s.
        s.ConsentRetrySeconds = 2;
        run(1);
        // What the menu does a second after it opens, and the screens after it.
        s.InitializeAds();
        s.ShowBanner();
        s.ShowInterstitial();
        s.ShowVexaInterstitial();
        int failed = 0;
        // The failure callback has to run inside this call: the count is checked before another
        // frame is stepped.
        s.ShowRewardedAd([] {}, [&] { ++failed; });
        EXPECT_EQ(failed, 1) << "a rewarded request fails at once: the player is told";
        run(3);
        EXPECT_GE(count("Failed to gather consent with error: "
                        "Network error: the consent information could not be updated."),
                  2)
            << "consent is asked again";
        EXPECT_EQ(sim().requestsBeforeConsent(), 0);
        EXPECT_EQ(sim().novaInitializeCalls(), 0);
        EXPECT_EQ(sim().vexaInitializations(), 0);
        EXPECT_TRUE(sim().banners().empty());
        // Also shows that the refused interstitial calls did not leave an ad waiting to open by
        // itself.
        EXPECT_EQ(e().ads().showing(), AdScreen::None);

        // The connection comes back: the form is offered, and ads start after the answer.
        cfg().offline = false;
        if (required) {
            ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
            EXPECT_EQ(sim().novaInitializeCalls(), 0);
            e().ads().agreeConsent();
        }
        // Nothing asks for the banner again after the offline phase, so its appearance depends on
        // the status remembered from the earlier ShowBanner().
        ASSERT_TRUE(runUntil([&] { return s.bannerView && s.bannerView->isVisible(); }))
            << "the banner the menu asked for shows";
        EXPECT_EQ(sim().requestsBeforeConsent(), 0);
        EXPECT_EQ(sim().vexaInitializations(), 1);
        int gathers = count("NovaAds consent updated.");
        // Five seconds covers two retry periods of 2 s, so a retry that was still running would
        // raise the count.
        run(5);
        EXPECT_EQ(count("NovaAds consent updated."), gathers) << "no more asking once settled";
    }
}

// This script works without the ad service and its consent controller. After the answer it keeps
// another loaded form in _consentForm but must not show it, as the decision is already made.
TEST_F(ConsentTest, GdprScriptShowsTheFormToItsTestDevice) {
    // The region does not require consent, but the debug geography of a test device does.
    SceneObject& o = e().createObject("gdpr");
    auto& g = o.addBehaviour<GDPRScript>();
    ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
    e().ads().agreeConsent();
    run(1);
    EXPECT_EQ(sim().consentStatus(), nova::ConsentStatus::Obtained);
    EXPECT_TRUE(g._consentForm) << "a fresh form is held";
    EXPECT_EQ(e().ads().showing(), AdScreen::None) << "and not shown again";

    restart();
    // The second half checks the failure path. The message is logged here without the "Failed to
    // gather consent" prefix that the service's own start-up uses.
    cfg().offline = true;
    e().createObject("gdpr").addBehaviour<GDPRScript>();
    run(1);
    EXPECT_TRUE(logged(LogLevel::Error, "Network error: the consent information could not be updated."));
}

using LoadingAdTest = AdsFixture;

// The wait runs on game time, so a stopped time scale holds it and deactivation cancels it. For
// the last row the clock stands still for 6 s and then needs 4 s more, which puts the ad at about
// 10 s, inside the 10.3 s watched.
TEST_F(LoadingAdTest, ShowsAnInterstitialFourSecondsOfGameTimeAfterActivation) {
    struct Case {
        const char* name;
        float activeFor;  // seconds before it is deactivated (< 0: left alone)
        float stoppedFor; // seconds of real time with the time scale at 0 first
        float watch;      // real seconds watched in all
        bool shown;
    };
    const Case cases[] = {
        {"left alone", -1, 0, 4.3f, true},
        {"deactivated within 4 s", 3.8f, 0, 6, false},
        {"game time stopped", -1, 6, 6, false},
        {"game time runs again", -1, 6, 10.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        MobAdsNetwork& s = addService();
        // The interstitial has to be loaded before the overlay starts, or the measured time would
        // include the load.
        ASSERT_TRUE(runUntil([&] { return s.interstitial1 != nullptr; }));
        SceneObject& overlay = e().createObject("loading_ad");
        // The behaviour is added while the object is inactive, so the wait begins at the
        // setActive(true) below, after the time scale has been set.
        overlay.setActive(false);
        overlay.addBehaviour<LoadingAd>();
        if (c.stoppedFor > 0) e().time().timeScale = 0;
        overlay.setActive(true);
        float t = 0;
        while (t < c.watch && e().ads().showing() == AdScreen::None) {
            // In the row that stays stopped this never fires, because the loop ends at t = 6, just
            // when it would. The loop also ends on the first frame with an ad, so t is the moment
            // it appeared.
            if (c.stoppedFor > 0 && t >= c.stoppedFor) e().time().timeScale = 1;
            if (c.activeFor >= 0 && t >= c.activeFor) overlay.setActive(false);
            e().frame(1.f / 60);
            t += 1.f / 60;
        }
        EXPECT_EQ(e().ads().showing() == AdScreen::Interstitial, c.shown);
        if (c.shown) {
            // The 0.05 s margin is three frames and absorbs rounding in the summed steps. For the
            // row left alone the limits are 3.95 s here and 4.3 s from the loop.
            EXPECT_GE(t, c.stoppedFor + 4 - 0.05f);
            e().ads().closeAd(true);
            run(0.5f);
            EXPECT_FALSE(overlay.activeSelf()) << "the overlay hides itself after the ad";
        }
    }
}

// At 6 s in all only 3 s have passed since the second activation, so no ad may show; at 4.2 s it
// must. A wait left over from the first activation would have fired at 4 s.
TEST_F(LoadingAdTest, EachActivationRestartsTheWait) {
    MobAdsNetwork& s = addService();
    ASSERT_TRUE(runUntil([&] { return s.interstitial1 != nullptr; }));
    SceneObject& overlay = e().createObject("loading_ad");
    overlay.addBehaviour<LoadingAd>();
    run(3);
    overlay.setActive(false);
    overlay.setActive(true);
    run(3);
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
    run(1.2f);
    EXPECT_EQ(e().ads().showing(), AdScreen::Interstitial);
}

using AppOpenTest = AdsFixture;

// Follows one ad from load to close and expects a replacement without being asked. The response
// text is read before the show, while appOpenAd is still the ad that was logged.
TEST_F(AppOpenTest, KeepsOneAppOpenAdLoaded) {
    auto& c = e().createObject("app_open").addBehaviour<AppOpenAdController>();
    ASSERT_TRUE(runUntil([&] { return c.IsAdAvailable(); }));
    EXPECT_EQ(count("Loading the app open ad."), 1);
    EXPECT_EQ(count("App open ad loaded with response : " + c.appOpenAd->responseInfo().toString()), 1);
    c.ShowAppOpenAd();
    EXPECT_EQ(count("Showing app open ad."), 1);
    EXPECT_EQ(e().ads().showing(), AdScreen::AppOpen);
    // The click comes before the close because it needs the ad on screen. The second of running
    // then delivers the events and leaves time for the 0.2 s load of the next ad.
    e().ads().clickAd();
    e().ads().closeAd(true);
    run(1);
    for (const char* l : {"App open ad full screen content opened.", "App open ad recorded an impression.",
                          "App open ad paid 1200 USD.", "App open ad was clicked.",
                          "App open ad full screen content closed."})
        EXPECT_EQ(count(l), 1) << l;
    EXPECT_EQ(count("Loading the app open ad."), 2) << "a new one loads after the close";
    EXPECT_TRUE(c.IsAdAvailable());
}

// Showing without a loaded ad logs an error and opens nothing, so the game is not held up by a
// missing app open ad.
TEST_F(AppOpenTest, FailuresAreOnlyLogged) {
    cfg().offline = true;
    auto& c = e().createObject("app_open").addBehaviour<AppOpenAdController>();
    run(1);
    EXPECT_TRUE(logged(
        LogLevel::Error,
        "app open ad failed to load an ad with error : Network error: no connection to the ad server."));
    c.ShowAppOpenAd();
    EXPECT_TRUE(logged(LogLevel::Error, "App open ad is not ready yet."));
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
}

// Return on a newly opened form must do nothing, so a player tapping through screens cannot give
// consent by accident. Right moves the focus to the declining answer and the next Return confirms
// it.
TEST_F(ConsentTest, KeyboardAnswersTheFormOnlyOnceAnAnswerHasFocus) {
    cfg().consentRequired = true;
    addService();
    ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
    // One frame with the key down and one with it up make a full press, so the next press of the
    // same key is seen as a new one.
    auto press = [&](const char* key) {
        e().input().setKey(key, true);
        e().frame(1.f / 60);
        e().input().setKey(key, false);
        e().frame(1.f / 60);
    };
    press("Return");
    EXPECT_EQ(e().ads().showing(), AdScreen::ConsentForm) << "no answer is chosen for the player";
    press("Right");
    press("Return");
    EXPECT_EQ(e().ads().showing(), AdScreen::None);
    run(1);
    // Obtained means that a decision exists, not that it was an agreement. Declining gives
    // Obtained together with personalizedAds() false.
    EXPECT_EQ(sim().consentStatus(), nova::ConsentStatus::Obtained);
    EXPECT_FALSE(sim().personalizedAds()) << "the right-hand answer declines";
}

// The two points lie 174 pixels either side of the window's centre at x = 640, on the agreeing
// answer at 466 and the declining one at 814.
TEST_F(ConsentTest, ClickingAnAnswerOnTheFormDecides) {
    struct Case {
        Vec2 click; // window pixels of a 1280x720 window, from the top left
        bool personalized;
    };
    const Case cases[] = {{{466, 510}, true}, {{814, 510}, false}};
    for (const Case& c : cases) {
        fresh();
        cfg().consentRequired = true;
        addService();
        ASSERT_TRUE(runUntil([&] { return e().ads().showing() == AdScreen::ConsentForm; }));
        e().frame(1.f / 60);
        // The table counts y from the top, so 510 becomes 720 - 510 = 210 for the input.
        Vec2 at(c.click.x, 720 - c.click.y); // the input's pointer counts from the bottom
        e().input().setMouse(at, 0, true);
        e().frame(1.f / 60);
        e().input().setMouse(at, 0, false);
        e().frame(1.f / 60);
        EXPECT_EQ(e().ads().showing(), AdScreen::None);
        run(1);
        EXPECT_EQ(sim().consentStatus(), nova::ConsentStatus::Obtained);
        EXPECT_EQ(sim().personalizedAds(), c.personalized);
    }
}
