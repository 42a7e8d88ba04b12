// SPDX-License-Identifier: MIT
#include "ads/gdpr_script.h"

#include "ads/ad_settings.h"
#include "platform/ads/ads_platform.h"
#include "platform/engine.h"
#include "platform/log/log.h"

using namespace sky;

// Runs a consent form as a chain of callbacks: start() requests an information update,
// OnConsentInfoUpdated() loads a form if one is available, OnLoadConsentForm() shows it while
// consent is Required, and OnShowForm() loads the next one. An error at any step is logged and
// ends the chain. _consentForm keeps the current form between these steps.
SKY_CLASS(GDPRScript, r) {
    r.field("_testDeviceHashedId", &GDPRScript::_testDeviceHashedId);
    r.op("LoadConsentForm", &GDPRScript::LoadConsentForm);
}

void GDPRScript::start() {
    nova::ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    params.consentDebugSettings.debugGeography = nova::DebugGeography::EEA;
    params.consentDebugSettings.testDeviceHashedIds = {_testDeviceHashedId};
    Ref<GDPRScript> self(this);
    engine().ads().nova().requestConsentInfoUpdate(params, [self](std::optional<nova::FormError> error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<nova::FormError> error) {
    if (error) {
        engine().log().error(error->message);
        return;
    }
    if (engine().ads().nova().isConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    Ref<GDPRScript> self(this);
    engine().ads().nova().loadConsentForm(
        [self](std::shared_ptr<nova::ConsentForm> form, std::optional<nova::FormError> error) {
            if (self) self->OnLoadConsentForm(std::move(form), error);
        });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<nova::ConsentForm> form,
                                   std::optional<nova::FormError> error) {
    if (error) {
        engine().log().error(error->message);
        return;
    }
    _consentForm = std::move(form);
    if (!_consentForm) return;
    // The status is read again for every loaded form. With any status but Required the form is
    // kept and not shown, which ends the loop.
    if (engine().ads().nova().consentStatus() == nova::ConsentStatus::Required) {
        Ref<GDPRScript> self(this);
        _consentForm->show([self](std::optional<nova::FormError> e) {
            if (self) self->OnShowForm(e);
        });
    }
}

void GDPRScript::OnShowForm(std::optional<nova::FormError> error) {
    if (error) {
        engine().log().error(error->message);
        return;
    }
    // A fresh form is loaded after each one shown without error; if consent is still Required,
    // OnLoadConsentForm() shows it at once.
    LoadConsentForm();
}
