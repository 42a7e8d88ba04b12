// SPDX-License-Identifier: MIT
#include "platform/ads/ads_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/settings.h"

namespace sky {

// Fills an AdsConfig from the settings or edits it from a text list, and bounds values that are
// out of range. Settings overwrite the fields and are then clamped silently, while a list is
// checked item by item and refused with a message. The list is applied to a copy that replaces the
// caller's config only when every item was accepted. A negative per-network rate means "use
// fillRate" and has to survive clamping.
void AdsConfig::clamp() {
    auto unit = [](float& v) { v = std::clamp(v, 0.f, 1.f); };
    unit(fillRate);
    // Clamping a -1 to 0 would turn "follow fillRate" into "serve nothing".
    if (novaFillRate >= 0) unit(novaFillRate);
    if (vexaFillRate >= 0) unit(vexaFillRate);
    unit(showFailRate);
    loadLatency = std::max(loadLatency, 0.f);
    initDelay = std::max(initDelay, 0.f);
    showFailAfter = std::max(showFailAfter, 0.f);
    adLifetime = std::max(adLifetime, 0.f);
    interstitialCloseDelay = std::max(interstitialCloseDelay, 0.f);
    headlessAutoClose = std::max(headlessAutoClose, 0.f);
}

// showFailAfter and deviceHashedId have no setting here and keep the values they had.
void readAdsSettings(const Settings& s, AdsConfig& c) {
    c.fillRate = s.get<float>("/ads/fillRate");
    c.novaFillRate = s.get<float>("/ads/novaFillRate");
    c.vexaFillRate = s.get<float>("/ads/vexaFillRate");
    c.loadLatency = s.get<float>("/ads/loadLatency");
    c.loadLatencyMax = s.get<float>("/ads/loadLatencyMax");
    c.initDelay = s.get<float>("/ads/initDelay");
    c.offline = s.get<bool>("/ads/offline");
    c.consentRequired = s.get<bool>("/ads/consentRequired");
    c.vexaSupported = s.get<bool>("/ads/vexaSupported");
    c.showFailRate = s.get<float>("/ads/showFailRate");
    c.adLifetime = s.get<float>("/ads/adLifetime");
    c.interstitialCloseDelay = s.get<float>("/ads/interstitialCloseDelay");
    c.rewardedSeconds = s.get<float>("/ads/rewardedSeconds");
    c.videoSeconds = s.get<float>("/ads/videoSeconds");
    c.headlessAutoClose = s.get<float>("/ads/headlessAutoClose");
    // Ads switched off in the settings: the networks behave as if there were no connection.
    if (!s.get<bool>("/ads/enabled")) c.offline = true;
    c.clamp();
}

namespace {

// A finite number: from_chars reads "nan" and "inf" too, which no delay or share is.
std::optional<float> number(const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing must use up the whole text: "2s" reads as 2 but stops at the "s" and is refused.
    // Empty text and numbers too large for a float fail through ec.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::string> applyItem(const std::string& item, AdsConfig& c) {
    if (item == "online") {
        c.offline = false;
        c.fillRate = 1;
        // Clears the per-network rates so the word holds for both networks. Order matters:
        // "online,vexa.fill=0" silences one network, while "vexa.fill=0,online" brings it back.
        c.novaFillRate = c.vexaFillRate = -1;
        return std::nullopt;
    }
    if (item == "offline") {
        c.offline = true;
        return std::nullopt;
    }
    if (item == "nofill") {
        c.offline = false;
        c.fillRate = 0;
        c.novaFillRate = c.vexaFillRate = -1;
        return std::nullopt;
    }
    size_t eq = item.find('=');
    if (eq == std::string::npos) return "\"" + item + "\" is not online, offline, nofill or KEY=VALUE";
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    auto bad = [&](const char* want) { return "\"" + item + "\": " + key + " takes " + want; };
    auto rate = [&](float& out) -> std::optional<std::string> {
        auto v = number(value);
        if (!v || *v < 0 || *v > 1) return bad("a share from 0 to 1");
        out = *v;
        return std::nullopt;
    };
    auto seconds = [&](float& out) -> std::optional<std::string> {
        auto v = number(value);
        if (!v || *v < 0) return bad("seconds, 0 or more");
        out = *v;
        return std::nullopt;
    };
    if (key == "fill") {
        // Reset before the value is checked; on a bad value this does not reach the caller,
        // because c is the working copy of applyAdsSpec.
        c.novaFillRate = c.vexaFillRate = -1;
        return rate(c.fillRate);
    }
    if (key == "nova.fill") return rate(c.novaFillRate);
    if (key == "vexa.fill") return rate(c.vexaFillRate);
    if (key == "showfail") return rate(c.showFailRate);
    if (key == "expire") return seconds(c.adLifetime);
    if (key == "closedelay") return seconds(c.interstitialCloseDelay);
    if (key == "autoclose") return seconds(c.headlessAutoClose);
    if (key == "latency") {
        size_t dots = value.find("..");
        auto lo = number(value.substr(0, dots));
        // Without dots both ends are equal, so "latency=1" after "latency=0.2..2" also replaces
        // the old maximum and gives a fixed 1 s.
        auto hi = dots == std::string::npos ? lo : number(value.substr(dots + 2));
        // Testing the lower end against 0 is enough, since the upper one may not be below it;
        // "2..1" is refused.
        if (!lo || !hi || *lo < 0 || *hi < *lo) return bad("seconds, or a range MIN..MAX");
        c.loadLatency = *lo;
        c.loadLatencyMax = *hi;
        return std::nullopt;
    }
    if (key == "consent") {
        if (value != "required" && value != "notrequired") return bad("required or notrequired");
        c.consentRequired = value == "required";
        return std::nullopt;
    }
    return "unknown key \"" + key + "\" in \"" + item + "\"";
}

} // namespace

std::optional<std::string> applyAdsSpec(const std::string& spec, AdsConfig& c) {
    AdsConfig next = c;
    size_t start = 0;
    bool any = false;
    // The <= lets an empty spec, or the end after a trailing comma, go round once more as an empty
    // item.
    while (start <= spec.size()) {
        size_t comma = spec.find(',', start);
        std::string item = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // On an item of blanks only, the search gives npos and this erases everything; the next
        // line then adds 1 to npos, which wraps to 0, and erases nothing more.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) {
            if (auto err = applyItem(item, next)) return err;
            any = true;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (!any) return std::string("an empty list; expected e.g. online, offline, nofill or fill=0.5");
    c = next;
    return std::nullopt;
}

} // namespace sky
