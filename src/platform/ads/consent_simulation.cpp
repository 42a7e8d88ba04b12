// SPDX-License-Identifier: MIT
// The simulated primary network's consent services, kept on the device between runs.
#include "platform/ads/ads_simulation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/ads/sim_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/atomic_file.h"
#include "platform/core/engine_options.h"
#include "platform/core/json_read.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace sky {

// ---- consent ----------------------------------------------------------------------------

void AdsSimulation::loadConsent() {
    if (consentPath_.empty()) return;
    std::ifstream in(consentPath_);
    // No file yet, as on a first run or after a reset, is not an error: the status stays Unknown.
    if (!in) return;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        int st = 0;
        // The status is stored as the number of the ConsentStatus enumerator, so only 0 to 3 may
        // reach the cast below: 2 loads as Required, while 4 throws and ends in the reset.
        // Renumbering the enum would change the meaning of saved files.
        if (!j.is_object() || !j.contains("status") || !jsonInt(j["status"], st) || st < 0 || st > 3)
            throw std::runtime_error("status out of range");
        // The flags may be absent, which reads as false, but must be booleans when present.
        // Everything is checked before consent_ is touched.
        for (const char* flag : {"formAvailable", "personalized"})
            if (j.contains(flag) && !j[flag].is_boolean())
                throw std::runtime_error(std::string(flag) + " is not a bool");
        consent_.status = static_cast<nova::ConsentStatus>(st);
        consent_.formAvailable = j.value("formAvailable", false);
        consent_.personalized = j.value("personalized", false);
    } catch (const std::exception& ex) {
        uses_.log.warning(consentPath_ + ": damaged consent information (" + ex.what() +
                          "); consent will be asked again");
        // Back to Unknown with no form and no personalisation, so a damaged file never counts as
        // consent. The file itself stays until the next save replaces it.
        consent_ = ConsentState{};
    }
}

void AdsSimulation::saveConsent() {
    if (consentPath_.empty()) return;
    nlohmann::json j = {{"status", static_cast<int>(consent_.status)},
                        {"formAvailable", consent_.formAvailable},
                        {"personalized", consent_.personalized}};
    std::string why;
    // A failed write is only logged; the answer still holds in memory for the rest of this run.
    if (!writeFileAtomically(consentPath_, j.dump(2) + "\n", why))
        uses_.log.error(consentPath_ + ": could not write the consent information: " + why);
}

void AdsSimulation::requestConsentInfoUpdate(const nova::ConsentRequestParameters& params,
                                             nova::FormCallback cb) {
    auto& dbg = params.consentDebugSettings;
    // Worked out now because params is only a reference and may be gone when the queued event
    // runs; the event gets this result and a copy of the geography.
    bool testDevice = std::find(dbg.testDeviceHashedIds.begin(), dbg.testDeviceHashedIds.end(),
                                config.deviceHashedId) != dbg.testDeviceHashedIds.end();
    post(answerDelay(), [this, cb = std::move(cb), testDevice, geo = dbg.debugGeography] {
        // Connectivity is judged at delivery, not at the call. When offline, the stored consent
        // stays as it was and nothing is saved.
        if (config.offline) {
            if (cb)
                cb(nova::FormError{kErrorNetwork,
                                   "Network error: the consent information could not be updated."});
            return;
        }
        bool required = config.consentRequired;
        // Debug geography applies to registered test devices only, as on a real device.
        if (testDevice && geo == nova::DebugGeography::EEA) required = true;
        if (testDevice && geo == nova::DebugGeography::NotEEA) required = false;
        if (required) {
            // An answer already given survives an update, so the player is not asked again, yet
            // the form stays available for a change of mind. If an update finds consent not
            // required, Obtained is overwritten, and a later update that requires it asks anew.
            if (consent_.status != nova::ConsentStatus::Obtained)
                consent_.status = nova::ConsentStatus::Required;
            consent_.formAvailable = true;
        } else {
            consent_.status = nova::ConsentStatus::NotRequired;
            consent_.formAvailable = false;
        }
        // Saved before the callback, which may read the new status at once.
        saveConsent();
        if (cb) cb(std::nullopt);
    });
}

void AdsSimulation::resetConsentInformation() {
    consent_ = ConsentState{};
    if (!consentPath_.empty()) {
        std::error_code ec;
        // The error_code overload does not throw, and a file that does not exist is no failure.
        std::filesystem::remove(consentPath_, ec);
    }
}

namespace {
// Either answer is a decision: the network serves ads, personalised only after "agree".
void presentForm(AdsSimulation& sim, nova::FormCallback cb, std::function<void(bool)> record) {
    // Shared by the three ways to show a form; record holds what differs between them, namely how
    // the answer changes consent_.
    AdsSimulation::Screen s;
    s.kind = AdScreen::ConsentForm;
    // The answer is recorded and saved at once, while cb waits for a later frame, so it sees the
    // settled status. cb is copied here, not moved, because the refusal below still needs it.
    s.onAnswer = [&sim, cb, record](bool agree) {
        record(agree);
        sim.post(0, [cb] {
            if (cb) cb(std::nullopt);
        });
    };
    // Refused while another screen is up: record never runs, consent is unchanged, and the caller
    // learns of it through the error on a later frame.
    if (!sim.present(std::move(s)))
        sim.post(0, [cb] {
            if (cb) cb(nova::FormError{kErrorInternal, "Another form or ad is being shown."});
        });
}
} // namespace

void AdsSimulation::loadAndShowConsentFormIfRequired(nova::FormCallback cb) {
    post(answerDelay(), [this, cb = std::move(cb)] {
        if (config.offline) {
            if (cb)
                cb(nova::FormError{kErrorNetwork, "Network error: the consent form could not be loaded."});
            return;
        }
        // Success without a form also covers Unknown, so requestConsentInfoUpdate() has to
        // complete first for a needed form to appear.
        if (consent_.status != nova::ConsentStatus::Required) {
            if (cb) cb(std::nullopt);
            return;
        }
        presentForm(*this, cb, [this](bool agree) {
            // Both answers give Obtained; only personalized tells agreeing from declining.
            consent_.status = nova::ConsentStatus::Obtained;
            consent_.personalized = agree;
            saveConsent();
        });
    });
}

void AdsSimulation::showPrivacyOptionsForm(nova::FormCallback cb) {
    post(answerDelay(), [this, cb = std::move(cb)] {
        if (config.offline) {
            if (cb)
                cb(nova::FormError{kErrorNetwork, "Network error: the privacy options could not be loaded."});
            return;
        }
        // Any status but Unknown gets the form, including Obtained, which is how an earlier answer
        // can be changed.
        if (consent_.status == nova::ConsentStatus::Unknown) {
            if (cb)
                cb(nova::FormError{kErrorInvalidRequest,
                                   "The consent information has not been updated yet."});
            return;
        }
        presentForm(*this, cb, [this](bool agree) {
            // Where consent is not required the answer still decides personalisation.
            if (consent_.status != nova::ConsentStatus::NotRequired)
                consent_.status = nova::ConsentStatus::Obtained;
            // With NotRequired, declining leaves the status alone and only sets personalized to
            // false.
            consent_.personalized = agree;
            saveConsent();
        });
    });
}

void AdsSimulation::loadConsentForm(
    std::function<void(std::shared_ptr<nova::ConsentForm>, std::optional<nova::FormError>)> cb) {
    post(answerDelay(), [this, cb = std::move(cb)] {
        // Without a callback nobody could receive the form, so none is made.
        if (!cb) return;
        if (config.offline) {
            cb(nullptr,
               nova::FormError{kErrorNetwork, "Network error: the consent form could not be loaded."});
            return;
        }
        // formAvailable comes from the last completed update or the saved file; a reset clears it.
        if (!consent_.formAvailable) {
            cb(nullptr, nova::FormError{kErrorInvalidRequest, "No consent form is available."});
            return;
        }
        // Loading shows nothing yet: presentForm() runs when the form calls this function, and can
        // still be refused then if another screen is up. The form keeps a plain pointer to the
        // simulation, which must outlive it.
        auto form = std::make_shared<SimConsentForm>([this](bool, nova::FormCallback done) {
            presentForm(*this, std::move(done), [this](bool agree) {
                consent_.status = nova::ConsentStatus::Obtained;
                consent_.personalized = agree;
                saveConsent();
            });
        });
        cb(form, std::nullopt);
    });
}

} // namespace sky
