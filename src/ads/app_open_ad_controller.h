// SPDX-License-Identifier: MIT
#pragma once
// Keeps one app-open ad of the primary network loaded; it is shown only through a scene
// control bound to ShowAppOpenAd.
#include <memory>
#include <string>

#include "platform/ads/nova_ads.h"
#include "platform/scene/behaviour.h"

class AppOpenAdController : public sky::Behaviour {
  public:
    std::string _adUnitId; // empty: the build's app-open unit
    std::shared_ptr<sky::nova::AppOpenAd> appOpenAd;

    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void RegisterEventHandlers(const std::shared_ptr<sky::nova::AppOpenAd>& ad);
    bool IsAdAvailable() const { return appOpenAd != nullptr; }

    void start() override;
};
