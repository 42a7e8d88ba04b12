// SPDX-License-Identifier: MIT
#include "platform/ads/ad_simulator.h"

#include "platform/ads/ads_platform.h"
#include "platform/ads/ads_simulation.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

// Gives scripts and scene bindings named operations and properties that reach the ad simulation
// through the world's AdsPlatform service. The object keeps no state of its own: each call looks
// the service up again, and settings are read from and written to the one live AdsConfig.
// Operations that pass straight through to the platform log a warning when it answers false, so a
// script that acts at the wrong moment leaves a trace and carries on. Configure changes several
// settings at once from a text list.
SKY_CLASS(AdSimulator, r) {
    // These first five only report: their setters have empty bodies, so a write to them is
    // accepted and changes nothing.
    r.property("showing", &AdSimulator::showing, &AdSimulator::setShowing);
    r.property("screenTime", &AdSimulator::screenTime, &AdSimulator::setScreenTime);
    r.property("gameSoundPaused", &AdSimulator::gameSoundPaused, &AdSimulator::setGameSoundPaused);
    r.property("visibleBanners", &AdSimulator::visibleBanners, &AdSimulator::setVisibleBanners);
    r.property("requestsBeforeConsent", &AdSimulator::requestsBeforeConsent,
               &AdSimulator::setRequestsBeforeConsent);
    r.property("fillRate", &AdSimulator::fillRate, &AdSimulator::setFillRate);
    r.property("novaFillRate", &AdSimulator::novaFillRate, &AdSimulator::setNovaFillRate);
    r.property("vexaFillRate", &AdSimulator::vexaFillRate, &AdSimulator::setVexaFillRate);
    r.property("offline", &AdSimulator::offline, &AdSimulator::setOffline);
    r.property("loadLatency", &AdSimulator::loadLatency, &AdSimulator::setLoadLatency);
    r.property("loadLatencyMax", &AdSimulator::loadLatencyMax, &AdSimulator::setLoadLatencyMax);
    r.property("showFailRate", &AdSimulator::showFailRate, &AdSimulator::setShowFailRate);
    r.property("showFailAfter", &AdSimulator::showFailAfter, &AdSimulator::setShowFailAfter);
    r.property("adLifetime", &AdSimulator::adLifetime, &AdSimulator::setAdLifetime);
    r.property("interstitialCloseDelay", &AdSimulator::interstitialCloseDelay,
               &AdSimulator::setInterstitialCloseDelay);
    r.property("consentRequired", &AdSimulator::consentRequired, &AdSimulator::setConsentRequired);
    r.property("headlessAutoClose", &AdSimulator::headlessAutoClose, &AdSimulator::setHeadlessAutoClose);
    r.op("CloseAd", &AdSimulator::CloseAd);
    r.op("ForceCloseAd", &AdSimulator::ForceCloseAd);
    r.op("WatchToEnd", &AdSimulator::WatchToEnd);
    r.op("SkipAd", &AdSimulator::SkipAd);
    r.op("ClickAd", &AdSimulator::ClickAd);
    r.op("AgreeConsent", &AdSimulator::AgreeConsent);
    r.op("DeclineConsent", &AdSimulator::DeclineConsent);
    r.op("Configure", &AdSimulator::Configure);
}

namespace {
// Names the operation in the text, e.g. "AdSimulator.SkipAd: nothing of that kind is shown".
void refused(Log& log, const char* op) {
    log.warning(std::string("AdSimulator.") + op + ": nothing of that kind is shown");
}
} // namespace

// Returns a reference to the simulation's own config, not a copy, so what the setters write is
// what the networks read.
AdsConfig& AdSimulator::config() const {
    return world().service<AdsPlatform>().config();
}

void AdSimulator::CloseAd() {
    AdsPlatform& ads = world().service<AdsPlatform>();
    if (ads.showing() != AdScreen::None && ads.showing() != AdScreen::ConsentForm && !ads.closeAd())
        world().service<Log>().warning(
            "AdSimulator.CloseAd: the ad cannot be closed yet (ForceCloseAd closes it now)");
    else if (ads.showing() == AdScreen::None || ads.showing() == AdScreen::ConsentForm)
        refused(world().service<Log>(), "CloseAd");
}
void AdSimulator::ForceCloseAd() {
    // The true argument passes over the close delay, which leaves having nothing to close as the
    // reason for a false answer.
    if (!world().service<AdsPlatform>().closeAd(true)) refused(world().service<Log>(), "ForceCloseAd");
}
void AdSimulator::WatchToEnd() {
    if (!world().service<AdsPlatform>().watchToEnd()) refused(world().service<Log>(), "WatchToEnd");
}
void AdSimulator::SkipAd() {
    if (!world().service<AdsPlatform>().skipAd()) refused(world().service<Log>(), "SkipAd");
}
void AdSimulator::ClickAd() {
    // Ends in the same clickAd that the drawn advertiser's button calls, so scripted and real
    // clicks take one path.
    if (!world().service<AdsPlatform>().clickAd()) refused(world().service<Log>(), "ClickAd");
}
void AdSimulator::AgreeConsent() {
    // Leads to answerConsent(true), just as the form's own button does; DeclineConsent passes
    // false the same way.
    if (!world().service<AdsPlatform>().agreeConsent()) refused(world().service<Log>(), "AgreeConsent");
}
void AdSimulator::DeclineConsent() {
    if (!world().service<AdsPlatform>().declineConsent()) refused(world().service<Log>(), "DeclineConsent");
}
void AdSimulator::Configure(std::string spec) {
    // A returned text means the list was refused as a whole, which is why the warning can say that
    // nothing changed. "fill=2" logs: "fill=2": fill takes a share from 0 to 1; nothing changed.
    if (auto err = applyAdsSpec(spec, config()))
        world().service<Log>().warning("AdSimulator.Configure: " + *err + "; nothing changed");
}
// Every setting is kept in its range as it is written.
#define SKY_AD_SETTING(TYPE, NAME, SETTER)                                                                   \
    TYPE AdSimulator::NAME() const {                                                                         \
        return config().NAME;                                                                                \
    }                                                                                                        \
    void AdSimulator::SETTER(TYPE v) {                                                                       \
        config().NAME = v;                                                                                   \
        config().clamp();                                                                                    \
    }
// Each line makes a getter and setter pair, and its second argument must be the exact name of an
// AdsConfig field. The clamp runs after the write, so a fillRate set to 1.5 reads back as 1. The
// getters give the stored value: a novaFillRate of -1 reads as -1, not as the fillRate it stands
// for.
SKY_AD_SETTING(float, fillRate, setFillRate)
SKY_AD_SETTING(float, novaFillRate, setNovaFillRate)
SKY_AD_SETTING(float, vexaFillRate, setVexaFillRate)
SKY_AD_SETTING(bool, offline, setOffline)
SKY_AD_SETTING(float, loadLatency, setLoadLatency)
SKY_AD_SETTING(float, loadLatencyMax, setLoadLatencyMax)
SKY_AD_SETTING(float, showFailRate, setShowFailRate)
SKY_AD_SETTING(float, showFailAfter, setShowFailAfter)
SKY_AD_SETTING(float, adLifetime, setAdLifetime)
SKY_AD_SETTING(float, interstitialCloseDelay, setInterstitialCloseDelay)
SKY_AD_SETTING(bool, consentRequired, setConsentRequired)
SKY_AD_SETTING(float, headlessAutoClose, setHeadlessAutoClose)
#undef SKY_AD_SETTING

std::string AdSimulator::showing() const {
    // Scripts compare this text, so the names adScreenName gives are part of what they depend on.
    return adScreenName(world().service<AdsPlatform>().showing());
}
int AdSimulator::visibleBanners() const {
    int n = 0;
    // Hidden banners are left out of the count. There is no null test, so this depends on
    // banners() handing out live banners only.
    for (auto& b : world().service<AdsPlatform>().simulation().banners())
        n += b->isVisible() ? 1 : 0;
    return n;
}
int AdSimulator::requestsBeforeConsent() const {
    return world().service<AdsPlatform>().simulation().requestsBeforeConsent();
}
bool AdSimulator::gameSoundPaused() const {
    // Asks the Audio service, not the ads, so it is true whoever paused the sound.
    return world().service<Audio>().paused();
}
float AdSimulator::screenTime() const {
    return world().service<AdsPlatform>().screenTime();
}

} // namespace sky
