// SPDX-License-Identifier: MIT
#pragma once
// A self-contained consent-form flow for scenes that carry it: it updates the consent
// information as a registered test device and shows the form while consent is required.
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_settings.h"
#include "platform/ads/nova_ads.h"
#include "platform/scene/behaviour.h"

class GDPRScript : public sky::Behaviour {
  public:
    std::shared_ptr<sky::nova::ConsentForm> _consentForm;
    // The one test device the debug settings name; the build's unless the scene sets it.
    std::string _testDeviceHashedId = skylift::ad_settings::kTestDeviceHashedId;

    void LoadConsentForm();
    void OnConsentInfoUpdated(std::optional<sky::nova::FormError> error);
    void OnLoadConsentForm(std::shared_ptr<sky::nova::ConsentForm> form,
                           std::optional<sky::nova::FormError> error);
    void OnShowForm(std::optional<sky::nova::FormError> error);

    void start() override;
};
