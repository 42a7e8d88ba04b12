#include "app/app.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/ads/ads_config.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

namespace {

const char* kUsage =
    "usage: skylift [options]\n"
    "\n"
    "  --help                 show this text and exit\n"
    "  --version              show the version and exit\n"
    "  --headless             run without a window or audio device (same simulation)\n"
    "  --data-dir DIR         where saves and the log live (default ~/.local/share/skylift)\n"
    "  --config-dir DIR       where settings.json lives (default ~/.config/skylift)\n"
    "  --assets DIR           read scenes, templates and media from DIR\n"
    "  --seed N               seed of the random generator (default 1)\n"
    "  --scene NAME           start in scene NAME instead of the boot scene\n"
    "  --script FILE          obey the driver script FILE ('-' for standard input)\n"
    "  --screenshot DIR       with --script: 'screenshot NAME' saves DIR/NAME.png\n"
    "  --fullscreen           open the window full screen\n"
    "  --windowed             open a window (the default)\n"
    "  --size WxH             window size in pixels, e.g. 1280x720\n"
    "  --ads LIST             how the simulated ad networks behave: online, offline or\n"
    "                         nofill, then KEY=VALUE items (fill, nova.fill, vexa.fill,\n"
    "                         latency=MIN..MAX, showfail, expire, closedelay, consent,\n"
    "                         autoclose), comma-separated; repeatable\n"
    "  --bench-frames N       render N frames, print frame-time figures and exit\n";

bool isUnsigned(const std::string& s) {
    return !s.empty() && s.size() < 20 && s.find_first_not_of("0123456789") == std::string::npos;
}

bool isSize(const std::string& s) {
    size_t x = s.find('x');
    return x != std::string::npos && isUnsigned(s.substr(0, x)) && isUnsigned(s.substr(x + 1));
}

int usageError(const std::string& why) {
    std::fprintf(stderr, "skylift: %s\n(try skylift --help)\n", why.c_str());
    return 2;
}

}  // namespace

int runApp(const std::vector<std::string>& args) {
    sky::EngineOptions opts;
    opts.args = args;
    opts.headless = false;
    std::string scene, script, screenshotDir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Flags that take a value read it here; a missing value is an error.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("skylift %s\n", SKYLIFT_VERSION);
            return 0;
        }
        if (a == "--headless") {
            opts.headless = true;
        } else if (a == "--fullscreen" || a == "--windowed") {
            // Read by the window from opts.args.
        } else if (a == "--data-dir") {
            if (!value(opts.dataDir)) return usageError("--data-dir needs a folder");
        } else if (a == "--config-dir") {
            if (!value(opts.configDir)) return usageError("--config-dir needs a folder");
        } else if (a == "--assets") {
            if (!value(opts.assetsDir)) return usageError("--assets needs a folder");
        } else if (a == "--seed") {
            if (!value(v) || !isUnsigned(v)) return usageError("--seed needs a whole number");
            opts.seed = std::stoull(v);
        } else if (a == "--scene") {
            if (!value(scene)) return usageError("--scene needs a scene name");
        } else if (a == "--script") {
            // "-" (standard input) starts with a dash: take it as it is.
            if (i + 1 >= args.size()) return usageError("--script needs a file or -");
            script = args[++i];
        } else if (a == "--screenshot") {
            if (!value(screenshotDir)) return usageError("--screenshot needs a folder");
        } else if (a == "--size") {
            if (!value(v) || !isSize(v)) return usageError("--size needs WIDTHxHEIGHT, e.g. 1280x720");
        } else if (a == "--ads") {
            sky::AdsConfig probe;
            if (!value(v)) return usageError("--ads needs online, offline, nofill or a list such as fill=0.5");
            if (auto why = sky::applyAdsSpec(v, probe)) return usageError("--ads: " + *why);
        } else if (a == "--bench-frames") {
            if (!value(v) || !isUnsigned(v)) return usageError("--bench-frames needs a number of frames");
        } else {
            return usageError("unknown option \"" + a + "\"");
        }
    }
    if (!screenshotDir.empty() && script.empty()) return usageError("--screenshot works with --script");

    if (!script.empty()) {
        // Log lines reach standard output as JSON; repeating them on stderr would only clutter.
        opts.logToStderr = false;
        sky::Engine engine(opts);
        sky::Driver driver(engine, std::cout);
        if (!screenshotDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(screenshotDir, ec);
            driver.setScreenshotDir(screenshotDir);
        }
        if (!scene.empty()) {
            if (!engine.scenes().loadScene(scene)) return 2;
            engine.frame(engine.options().headlessFrame);
        }
        return driver.runFile(script);
    }

    sky::Engine engine(opts);
    bool loaded;
    if (!scene.empty()) {
        loaded = engine.scenes().loadScene(scene);
    } else {
        // Until the boot scene exists the game opens straight into play.
        const auto& build = engine.scenes().buildList();
        bool haveBoot = !build.empty() && std::filesystem::exists(engine.scenes().scenePath(build[0]));
        loaded = haveBoot ? engine.scenes().loadScene(0) : engine.scenes().loadScene(std::string("playscreen"));
    }
    if (!loaded) return 1;
    engine.run();
    return 0;
}

}  // namespace skylift
