// SPDX-License-Identifier: MIT
#include "platform/ads/ads_platform.h"

#include "platform/ads/ads_simulation.h"
#include "platform/scene/world.h"

namespace sky {

// Owns the simulation and forwards calls to it, so that users of the module need only this class;
// the same object serves as both network SDKs, and the engine's frame calls drive its clock.
AdsPlatform::AdsPlatform(const Uses& uses) : world_(uses.world), sim_(std::make_unique<AdsSimulation>(uses)) {
    // Scripts configure the networks through it before anything is shown.
    sim_->ensureSimulatorObject();
}
// Defined here because the unique_ptr needs the complete AdsSimulation type to delete it.
AdsPlatform::~AdsPlatform() = default;

nova::NovaAds& AdsPlatform::nova() {
    return *sim_;
}
vexa::VexaAds& AdsPlatform::vexa() {
    return *sim_;
}
AdsConfig& AdsPlatform::config() {
    return sim_->config;
}

AdScreen AdsPlatform::showing() const {
    return sim_->showing();
}
bool AdsPlatform::closeAd(bool force) {
    return sim_->closeAd(force);
}
bool AdsPlatform::watchToEnd() {
    return sim_->watchToEnd();
}
bool AdsPlatform::clickAd() {
    return sim_->clickAd();
}
bool AdsPlatform::skipAd() {
    return sim_->skipAd();
}
bool AdsPlatform::agreeConsent() {
    return sim_->answerConsent(true);
}
bool AdsPlatform::declineConsent() {
    return sim_->answerConsent(false);
}
float AdsPlatform::screenTime() const {
    return sim_->screenTime();
}

void AdsPlatform::endFrame() {
    // Unscaled, so slowing or stopping the game's time does not hold up ads.
    sim_->frame(world_.time().unscaledDeltaTime);
}
void AdsPlatform::suspendedFrame(float realDelta) {
    sim_->suspendedFrame(realDelta);
}

} // namespace sky
