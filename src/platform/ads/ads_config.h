// SPDX-License-Identifier: MIT
#pragma once
// How the simulated ad networks behave. Read at start from the settings ("/ads/..." in
// settings.json), then from the command line (--ads SPEC, repeatable), and changeable
// while the game runs through the AdSimulator object, which is how driver scripts and
// tests set it without touching the player's settings file.
//
// A SPEC is a comma-separated list, applied in order:
//   online | offline | nofill          the connection (nofill: online, nothing to show)
//   fill=R  nova.fill=R  vexa.fill=R   share of requests served, 0..1, both or per network
//   latency=S  latency=MIN..MAX        seconds a network takes to answer; a range varies
//   showfail=R                         share of opened full-screen ads that break off
//   expire=S                           seconds a loaded ad stays showable (0: for ever)
//   closedelay=S                       seconds before an interstitial can be closed
//   consent=required|notrequired       whether this device must ask for consent
//   autoclose=S                        headless only: ads watch themselves to the end
// e.g. --ads "online,vexa.fill=0,latency=0.2..2,showfail=0.5"
#include <optional>
#include <string>

#include "platform/core/setting_declaration.h"

namespace sky {

class Settings;

// The defaults are those of the "/ads/..." settings (engine_settings.cpp).
struct AdsConfig {
    float fillRate =
        declaredDefault<float>("/ads/fillRate"); // both networks, unless a per-network rate is set
    float novaFillRate = declaredDefault<float>("/ads/novaFillRate"); // -1: fillRate
    float vexaFillRate = declaredDefault<float>("/ads/vexaFillRate"); // -1: fillRate
    float loadLatency = declaredDefault<float>("/ads/loadLatency");
    // Above loadLatency: each answer takes a random time between the two.
    float loadLatencyMax = declaredDefault<float>("/ads/loadLatencyMax");
    float initDelay = declaredDefault<float>("/ads/initDelay");
    bool offline = declaredDefault<bool>("/ads/offline");
    bool consentRequired = declaredDefault<bool>("/ads/consentRequired");
    bool vexaSupported = declaredDefault<bool>("/ads/vexaSupported");
    float showFailRate =
        declaredDefault<float>("/ads/showFailRate"); // an opened ad breaks off after showFailAfter seconds
    float showFailAfter = 1;
    float adLifetime = declaredDefault<float>("/ads/adLifetime"); // 0: loaded ads never expire
    float interstitialCloseDelay = declaredDefault<float>("/ads/interstitialCloseDelay");
    float rewardedSeconds = declaredDefault<float>("/ads/rewardedSeconds");
    float videoSeconds = declaredDefault<float>("/ads/videoSeconds");
    float headlessAutoClose = declaredDefault<float>("/ads/headlessAutoClose");
    // The simulated device's hashed identifier, against which test-device lists are matched.
    std::string deviceHashedId = "0F3C9A7B2D4E6F8091A2B3C4D5E6F708";

    float novaFill() const { return novaFillRate >= 0 ? novaFillRate : fillRate; }
    float vexaFill() const { return vexaFillRate >= 0 ? vexaFillRate : fillRate; }
    // Keeps every value in its range.
    void clamp();
};

// Reads the "/ads" settings into `c`.
void readAdsSettings(const Settings& s, AdsConfig& c);
// Applies a SPEC (above) to `c`; returns what is wrong with it, leaving `c` as it was.
std::optional<std::string> applyAdsSpec(const std::string& spec, AdsConfig& c);

} // namespace sky
