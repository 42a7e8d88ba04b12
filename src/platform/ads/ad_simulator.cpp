#include "platform/ads/ad_simulator.h"

#include "platform/ads/ads_platform.h"
#include "platform/log/log.h"

namespace sky {

SKY_CLASS(AdSimulator, r) {
    r.property("showing", &AdSimulator::showing, &AdSimulator::setShowing);
    r.op("CloseAd", &AdSimulator::CloseAd);
    r.op("WatchToEnd", &AdSimulator::WatchToEnd);
    r.op("SkipAd", &AdSimulator::SkipAd);
    r.op("ClickAd", &AdSimulator::ClickAd);
    r.op("AgreeConsent", &AdSimulator::AgreeConsent);
    r.op("DeclineConsent", &AdSimulator::DeclineConsent);
}

namespace {
void refused(Engine& e, const char* op) {
    e.log().warning(std::string("AdSimulator.") + op + ": nothing of that kind is shown");
}
} // namespace

void AdSimulator::CloseAd() {
    if (!engine().ads().closeAd()) refused(engine(), "CloseAd");
}
void AdSimulator::WatchToEnd() {
    if (!engine().ads().watchToEnd()) refused(engine(), "WatchToEnd");
}
void AdSimulator::SkipAd() {
    if (!engine().ads().skipAd()) refused(engine(), "SkipAd");
}
void AdSimulator::ClickAd() {
    if (!engine().ads().clickAd()) refused(engine(), "ClickAd");
}
void AdSimulator::AgreeConsent() {
    if (!engine().ads().agreeConsent()) refused(engine(), "AgreeConsent");
}
void AdSimulator::DeclineConsent() {
    if (!engine().ads().declineConsent()) refused(engine(), "DeclineConsent");
}
std::string AdSimulator::showing() const {
    return adScreenName(engine().ads().showing());
}

} // namespace sky
