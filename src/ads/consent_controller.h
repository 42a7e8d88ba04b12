// SPDX-License-Identifier: MIT
#pragma once
// Wraps the primary network's consent services: the consent information update and the
// consent form. Holds no fields.
#include <functional>
#include <optional>
#include <string>

#include "platform/scene/behaviour.h"

class ConsentController : public sky::Behaviour {
  public:
    // An error text, or none when there was no error.
    using Completion = std::function<void(std::optional<std::string> error)>;

    bool CanRequestAds();
    void GatherConsent(Completion onComplete);
    void ShowPrivacyOptionsForm(Completion onComplete);
    void ShowPrivacyOptionsForm(); // for scene controls
    void ResetConsentInformation();
    void UpdateErrorPopup(std::optional<std::string> message);

  private:
    Completion chained(Completion onComplete);
};
