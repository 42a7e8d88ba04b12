// SPDX-License-Identifier: MIT
#include "ads/consent_controller.h"

#include "platform/ads/ads_platform.h"
#include "platform/engine.h"

using namespace sky;

// Turns the ad library's consent calls into one Completion style: an error text, or nothing on
// success. GatherConsent() updates the consent information and then, unless the status already
// allows ads, lets the library show its form; ShowPrivacyOptionsForm() opens the form for changing
// an answer. Both wrap the caller's callback with chained().
SKY_CLASS(ConsentController, r) {
    r.op("ShowPrivacyOptionsForm",
         static_cast<void (ConsentController::*)()>(&ConsentController::ShowPrivacyOptionsForm));
    r.op("ResetConsentInformation", &ConsentController::ResetConsentInformation);
}

// Just these two statuses allow ads; any other, such as Required, gives false.
bool ConsentController::CanRequestAds() {
    nova::ConsentStatus s = engine().ads().nova().consentStatus();
    return s == nova::ConsentStatus::Obtained || s == nova::ConsentStatus::NotRequired;
}

ConsentController::Completion ConsentController::chained(Completion onComplete) {
    // The caller's callback runs first and may be empty. The Ref guards only the controller's own
    // step, so the caller is answered even when the controller is gone.
    return [self = Ref<ConsentController>(this),
            onComplete = std::move(onComplete)](std::optional<std::string> error) {
        if (onComplete) onComplete(error);
        if (self) self->UpdateErrorPopup(error);
    };
}

void ConsentController::GatherConsent(Completion onComplete) {
    nova::ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    params.consentDebugSettings.debugGeography = nova::DebugGeography::EEA;
    params.consentDebugSettings.testDeviceHashedIds = {};
    Completion done = chained(std::move(onComplete));
    Engine* eng = &engine();
    Ref<ConsentController> self(this);
    eng->ads().nova().requestConsentInfoUpdate(params, [eng, self, done](std::optional<nova::FormError> err) {
        // Each path calls done once: with the update's error, with nothing when the status already
        // allows ads, or with the form's result.
        if (err) {
            done(err->message);
            return;
        }
        if (self && self->CanRequestAds()) {
            done(std::nullopt);
            return;
        }
        // This is also reached when the controller is gone, which is why the engine pointer is
        // captured separately.
        eng->ads().nova().loadAndShowConsentFormIfRequired([done](std::optional<nova::FormError> formErr) {
            done(formErr ? std::optional<std::string>(formErr->message) : std::nullopt);
        });
    });
}

void ConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
    Completion done = chained(std::move(onComplete));
    // The privacy options form shows whatever was answered before: the consent form
    // promises the player that the choice can be changed later.
    engine().ads().nova().showPrivacyOptionsForm([done](std::optional<nova::FormError> err) {
        done(err ? std::optional<std::string>(err->message) : std::nullopt);
    });
}

void ConsentController::ShowPrivacyOptionsForm() {
    ShowPrivacyOptionsForm(nullptr);
}

void ConsentController::ResetConsentInformation() {
    engine().ads().nova().resetConsentInformation();
}

void ConsentController::UpdateErrorPopup(std::optional<std::string>) {}
