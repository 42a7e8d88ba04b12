// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/run_frames.h"
#include "support/test_dirs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ads/consent_controller.h"
#include "ads/mob_ads_network.h"
#include "platform/ads/ads_platform.h"
#include "platform/ads/ads_simulation.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace adstest {

using namespace sky;

inline std::string freshDir(const std::string& name) {
    std::string d = testsupport::programDir() + "/skylift-ads-" + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

inline EngineOptions options(const std::string& dataDir, std::vector<std::string> args = {}) {
    EngineOptions o = testsupport::quietOptions("ads-cfg");
    o.dataDir = dataDir;
    // The service's part of the command line, as the app hands it over (unchecked, so
    // that the service's own fallback can be seen).
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--ads") o.ads.push_back(args[i + 1]);
    return o;
}

// One engine with quick networks; the service is made on demand.
struct AdsFixture : testing::Test {
    std::string dir = freshDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Engine> engine = make();

    std::unique_ptr<Engine> make() {
        auto e = std::make_unique<Engine>(options(dir));
        AdsConfig& c = e->ads().config();
        c.loadLatency = 0.2f;
        c.initDelay = 0.1f;
        return e;
    }
    // A later run of the app on the same installation.
    void restart() {
        engine.reset();
        engine = make();
    }
    // A first run on a new installation.
    void fresh() {
        engine.reset();
        dir = freshDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        engine = make();
    }
    Engine& e() { return *engine; }
    AdsConfig& cfg() { return engine->ads().config(); }
    AdsSimulation& sim() { return engine->ads().simulation(); }
    Log& log() { return engine->log(); }

    MobAdsNetwork& addService(const std::string& name = "AdsManager") {
        SceneObject& o = engine->createObject(name);
        o.addBehaviour<ConsentController>();
        auto& s = o.addBehaviour<MobAdsNetwork>();
        s._consentController = Ref<ConsentController>(o.getBehaviour<ConsentController>());
        return s;
    }

    // Runs until the consent update has settled (nothing is requested before).
    bool settle(MobAdsNetwork& s) {
        return runUntil([&] { return s.getBehaviour<ConsentController>()->CanRequestAds(); });
    }

    void run(float seconds) { testsupport::runFrames(*engine, seconds); }
    // Runs until `pred` holds, at most `limit` seconds; true when it held.
    template <class P> bool runUntil(P pred, float limit = 10) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (pred()) return true;
            engine->frame(1.f / 60);
        }
        return pred();
    }

    int count(const std::string& text) const {
        auto& lines = engine->log().lines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
    }
    bool logged(LogLevel level, const std::string& text) const {
        for (auto& l : engine->log().lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
    std::shared_ptr<nova::BannerView> bannerFor(const std::string& unit) {
        for (auto& b : sim().banners())
            if (b->adUnitId() == unit) return b;
        return nullptr;
    }
};

} // namespace adstest
