// Drawing in a real window (under Xvfb in CI); skipped where no display exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "render/png_probe.h"

using namespace sky;

namespace {

class WindowRender : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        dir_ = std::filesystem::temp_directory_path() / ("skylift-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<Engine> open(std::vector<std::string> args = {"--size", "1280x720"}) {
        EngineOptions o;
        o.headless = false;
        o.dataDir = ":memory:";
        o.configDir = dir_.string();
        o.logToStderr = false;
        o.args = std::move(args);
        auto e = std::make_unique<Engine>(o);
        if (!e->window().isOpen()) {
            for (auto& l : e->log().lines()) std::fprintf(stderr, "%s\n", l.text.c_str());
            return nullptr;
        }
        return e;
    }
    std::string shot(Engine& e, const std::string& name) {
        std::string p = (dir_ / name).string();
        EXPECT_TRUE(e.renderer().saveScreenshot(p));
        // For a person to look at the pictures.
        if (const char* keep = std::getenv("SKYLIFT_KEEP_SHOTS"))
            std::filesystem::copy_file(p, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return p;
    }
    std::filesystem::path dir_;
};

TEST_F(WindowRender, ShowcaseDrawsASceneThatIsNotBlank) {
    auto e = open();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->window().width(), 1280);
    EXPECT_EQ(e->window().height(), 720);
    ASSERT_TRUE(e->scenes().loadScene("showcase"));
    for (int i = 0; i < 30; ++i) e->frame(1.f / 60);
    Png img = readPng(shot(*e, "showcase.png"));
    ASSERT_EQ(img.w, 1280);
    EXPECT_GT(img.variance(0, 0, img.w, img.h), 100.0);
    // Something was batched: fewer draws than renderers.
    EXPECT_GT(e->renderer().stats().instances, e->renderer().stats().drawCalls);
    EXPECT_GT(e->renderer().stats().culled, 0);
}

}  // namespace
