// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include <filesystem>
#include <fstream>

#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/log/log.h"

using namespace sky;

namespace {

// Checks how the device opens links, shakes, tracks orientation and asks to quit. The fixture
// swaps the launcher for one that records its arguments and reports success, so an accepted link
// ends up in a list instead of starting another program. Two tests build their own engine without
// that launcher, to see the headless default and the effect of settings on the store link.
EngineOptions options(const std::string& settings = {}) {
    return testsupport::freshOptions("device-cfg", settings);
}

struct DeviceTest : testing::Test {
    // Declared before the reference below, because members are initialised in order and the
    // reference is taken from this engine.
    Engine engine{options()};
    Device& device = engine.device();
    std::vector<std::vector<std::string>> launched;
    void SetUp() override {
        device.setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
};

} // namespace

// Accepted links must come through unchanged, even with an upper-case scheme, while the two known
// market forms are rewritten to web addresses. A missing host, a leading space or a line break is
// enough for refusal.
TEST_F(DeviceTest, OnlyWebLinksOpenAndStoreLinksBecomeTheStorePage) {
    struct Case {
        const char* url;
        const char* opens; // nullptr: refused
    } cases[] = {
        {"https://example.com/privacy", "https://example.com/privacy"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"market://details?id=com.skylift.rescue",
         "https://play.google.com/store/apps/details?id=com.skylift.rescue"},
        {"market://dev?id=123", "https://play.google.com/store/apps/dev?id=123"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.com/", nullptr},
        {"https://", nullptr},
        {"https:///path", nullptr},
        {" https://example.com", nullptr},
        {"https://example.com/\nrm -rf ~", nullptr},
        {"", nullptr},
        {"market://launch?id=x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Both records are cleared so that the count of one launch and the refusal message belong
        // to this case alone.
        launched.clear();
        engine.log().clear();
        bool ok = device.openUrl(c.url);
        if (c.opens) {
            EXPECT_TRUE(ok);
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.opens}));
            EXPECT_EQ(device.lastOpenedUrl(), c.opens);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(launched.empty());
            EXPECT_TRUE(engine.log().contains("refused to open"));
        }
    }
}

TEST_F(DeviceTest, ShellMetacharactersStayInsideOneArgument) {
    // The quotes, spaces and substitutions must arrive as one untouched element after the program
    // name, which holds as long as no shell parses the link.
    std::string url = "https://example.com/?q=$(touch /tmp/x);echo `id`|cat&x='\"a b\"'>out";
    ASSERT_TRUE(device.openUrl(url));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST(DeviceHeadless, LinksAreRecordedNotLaunched) {
    Engine engine(options());
    // No launcher is set here. The market link is still rewritten before it is recorded.
    ASSERT_TRUE(engine.device().openUrl(engine.device().storeLink()));
    EXPECT_EQ(engine.device().lastOpenedUrl(),
              "https://play.google.com/store/apps/details?id=com.skylift.rescue");
    EXPECT_TRUE(engine.log().contains("link recorded"));
}

TEST(DeviceSettings, PackageNameComesFromTheSettings) {
    Engine engine(options(R"({"app": {"packageName": "org.example.heli"}})"));
    EXPECT_EQ(engine.device().packageName(), "org.example.heli");
    EXPECT_EQ(engine.device().storeLink(), "market://details?id=org.example.heli");
}

TEST_F(DeviceTest, VibrateShakesBrieflyQuitAndOrientation) {
    EXPECT_EQ(device.shakeAmount(), 0);
    device.vibrate();
    EXPECT_FLOAT_EQ(device.shakeAmount(), 1);
    engine.frame(0.1f);
    // The shake fades evenly: 0.1 s takes a third of it, so 1 becomes 2/3, and three such frames
    // bring it to exactly 0.
    EXPECT_NEAR(device.shakeAmount(), 2.f / 3.f, 1e-3);
    engine.frame(0.1f);
    engine.frame(0.1f);
    EXPECT_EQ(device.shakeAmount(), 0);
    device.vibrate();
    EXPECT_EQ(device.vibrations(), 2);
    // The setting is changed on a running engine and must count for the very next vibration.
    engine.settings().set("/accessibility/reducedShake", true);
    device.vibrate();
    EXPECT_FLOAT_EQ(device.shakeAmount(), Device::kReducedShake) << "a reduced shake for players who ask";

    device.requestOrientation("landscape");
    EXPECT_EQ(device.orientation(), "landscape");
    // Screens ask every frame; the log names each change once.
    auto said = [&] {
        int n = 0;
        for (auto& l : engine.log().lines())
            n += l.text.find("orientation") != std::string::npos;
        return n;
    };
    // Counted after the first landscape request, so the hundred repeats below may add one line and
    // the turn to portrait one more.
    const int before = said();
    for (int i = 0; i < 100; ++i)
        device.requestOrientation("landscape-left");
    EXPECT_EQ(device.orientation(), "landscape-left");
    EXPECT_EQ(said(), before + 1);
    device.requestOrientation("portrait");
    EXPECT_EQ(said(), before + 2);
    EXPECT_FALSE(engine.quitRequested());
    device.quit();
    EXPECT_TRUE(engine.quitRequested());
}
