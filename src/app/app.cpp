// SPDX-License-Identifier: MIT
#include "app/app.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/bench_flight.h"
#include "app/command_line.h"
#include "app/replay_run.h"
#include "level_play/run_keeper.h"
#include "platform/audio/audio.h"
#include "platform/core/stop_signals.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/window.h"

namespace skylift {

namespace {

int usageError(const std::string& why) {
    std::fprintf(stderr, "skylift: %s\n(try skylift --help)\n", why.c_str());
    return 2;
}

// A scene asked for on the command line that cannot load is an error of the start: the
// reason goes to standard error and nothing runs.
bool startIn(sky::Engine& engine, const std::string& scene) {
    std::string error;
    if (engine.scenes().loadNow(scene, error)) return true;
    std::fprintf(stderr, "skylift: the scene \"%s\" cannot be loaded: %s\n", scene.c_str(), error.c_str());
    return false;
}

} // namespace

bool windowMissing(sky::Engine& engine) {
    if (engine.headless() || engine.window().isOpen()) return false;
    const std::string why = "Skylift cannot start: " + engine.window().failure() + ".";
    std::fprintf(stderr, "skylift: %s\n(--headless runs without a window)\n", why.c_str());
    // A script or a benchmark runs unattended: no box to wait for a click.
    if (!engine.options().scripted && engine.options().benchFrames == 0)
        sky::Window::showError("Skylift", why);
    return true;
}

int runApp(const std::vector<std::string>& args) {
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(args, cl, error)) return usageError(error);
    if (cl.help) {
        std::fputs(cl.helpText.c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("skylift %s\n", SKYLIFT_VERSION);
        return 0;
    }
    sky::EngineOptions& opts = cl.engine;
    sky::StopSignals::install();
    if (!cl.replay.empty()) return runReplay(cl);

    if (opts.benchLevel > 0) {
        // The course is played by the driver at its fixed frame length in a window, so
        // every run draws the same frames; nothing of the player's own data is touched.
        if (opts.dataDir.empty()) opts.dataDir = ":memory:";
        opts.scripted = true;
        sky::Engine engine(opts);
        if (windowMissing(engine)) return 1;
        std::ostream none(nullptr);
        sky::Driver driver(engine, none);
        std::istringstream script(benchFlightScript(opts.benchLevel, opts.benchFrames + 60));
        int status = driver.run(script);
        // The benchmark quits the game once it has its frames; the course is longer.
        if (status == sky::Driver::kStopped && !engine.frameStats().benchmarking()) return 0;
        if (status == sky::Driver::kStopped)
            std::fprintf(stderr, "skylift: stopped before the benchmark of level %d finished\n",
                         opts.benchLevel);
        else if (status != 0)
            std::fprintf(stderr, "skylift: the course of level %d did not fly\n", opts.benchLevel);
        return status;
    }

    if (!cl.script.empty()) {
        // Log lines reach standard output as JSON; repeating them on stderr would only clutter.
        opts.logToStderr = false;
        sky::Engine engine(opts);
        if (windowMissing(engine)) return 1;
        RunKeeper::install(engine);
        sky::Driver driver(engine, std::cout);
        // A script's taps and calls reach the game past its input: the run's recording keeps them.
        driver.onAction = [&engine](const std::string& line) { engine.replays().recordAction(line); };
        // The volumes as the mixer uses them ("expect Audio musicVolume < 1").
        engine.namedStates().add("Audio", {[&engine] {
                                               sky::Audio& a = engine.audio();
                                               return sky::Json{{"masterVolume", a.masterVolume},
                                                                {"musicVolume", a.musicVolume},
                                                                {"effectsVolume", a.effectsVolume}};
                                           },
                                           [](const std::string&, const sky::Json&) { return false; }});
        if (!cl.screenshotDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(cl.screenshotDir, ec);
            driver.setScreenshotDir(cl.screenshotDir);
        }
        if (!cl.scene.empty()) {
            // The first frame runs before the switch, as a switch asked for in a frame would.
            engine.frame(engine.options().headlessFrame);
            if (!startIn(engine, cl.scene)) return 2;
        }
        return driver.runFile(cl.script);
    }

    sky::Engine engine(opts);
    if (windowMissing(engine)) return 1;
    RunKeeper::install(engine);
    if (!cl.scene.empty()) {
        if (!startIn(engine, cl.scene)) return 2;
    } else {
        // Until the boot scene exists the game opens straight into play.
        const auto& build = engine.scenes().buildList();
        bool haveBoot = !build.empty() && std::filesystem::exists(engine.scenes().scenePath(build[0]));
        if (!startIn(engine, haveBoot ? build[0] : std::string("playscreen"))) return 1;
    }
    engine.run();
    return 0;
}

} // namespace skylift
