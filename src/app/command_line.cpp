#include "app/command_line.h"

#include "platform/ads/ads_config.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace skylift {

namespace {

// "1280x720": both sides from 64 to 16384 pixels.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= s.size() || x > 5 || s.size() - x - 1 > 5) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    int a = std::stoi(s.substr(0, x)), b = std::stoi(s.substr(x + 1));
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = a;
    h = b;
    return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    sky::EngineOptions& o = out.engine;
    o.headless = false;
    CLI::App app("Skylift: a helicopter rescue game.", "skylift");
    app.set_help_flag();  // answered below, so that --help is no error
    bool help = false, version = false, fullscreen = false, windowed = false, noVsync = false;
    std::string size;
    std::vector<std::string> ads;
    int benchFrames = 0;
    app.add_flag("--help", help, "show this text and exit");
    app.add_flag("--version", version, "show the version and exit");
    app.add_flag("--headless", o.headless, "run without a window or audio device (same simulation)");
    app.add_option("--data-dir", o.dataDir, "where saves and the log live (default ~/.local/share/skylift)")
        ->type_name("DIR");
    app.add_option("--config-dir", o.configDir, "where settings.json lives (default ~/.config/skylift)")
        ->type_name("DIR");
    app.add_option("--assets", o.assetsDir, "read scenes, templates and media from DIR")->type_name("DIR");
    std::string seed;
    app.add_option("--seed", seed, "seed of the random generator (default 1)")->type_name("N");
    app.add_option("--scene", out.scene, "start in scene NAME instead of the boot scene")->type_name("NAME");
    app.add_option("--script", out.script, "obey the driver script FILE ('-' for standard input)")
        ->type_name("FILE");
    app.add_option("--screenshot", out.screenshotDir, "with --script: 'screenshot NAME' saves DIR/NAME.png")
        ->type_name("DIR");
    app.add_flag("--fullscreen", fullscreen, "open the window full screen");
    app.add_flag("--windowed", windowed, "open a window (the default)");
    app.add_option("--size", size, "window size in pixels, e.g. 1280x720")->type_name("WxH");
    app.add_flag("--no-vsync", noVsync, "draw as fast as possible instead of with the display");
    app.add_option("--ads", ads,
                   "how the simulated ad networks behave: online, offline or nofill, then KEY=VALUE items "
                   "(fill, nova.fill, vexa.fill, latency=MIN..MAX, showfail, expire, closedelay, consent, "
                   "autoclose), comma-separated; repeatable")
        ->check([](const std::string& spec) {
            sky::AdsConfig probe;
            auto why = sky::applyAdsSpec(spec, probe);
            return why ? *why : std::string();
        })
        ->type_name("LIST");
    app.add_option("--bench-frames", benchFrames, "render N frames, print frame-time figures and exit")
        ->check(CLI::Range(1, 1000000))
        ->type_name("N");
    app.add_option("--bench-level", o.benchLevel,
                   "with --bench-frames: fly level N on a fixed course instead of the showcase")
        ->check(CLI::Range(1, 10))
        ->type_name("N");
    bool benchHud = false;
    app.add_flag("--bench-hud", benchHud, "with --bench-level: draw the HUD too (it is left out by default)");
    app.add_option("--bench-dump", o.benchDump,
                   "with --bench-frames: record what each frame draws to FILE, for bench_frame_bare")
        ->type_name("FILE");

    std::vector<const char*> argv{"skylift"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    if (help) {
        out.help = true;
        out.helpText = app.help();
        return true;
    }
    out.version = version;
    // The later of --fullscreen and --windowed wins, as a player appending one expects.
    for (const std::string& a : args) {
        if (a == "--fullscreen") o.fullscreen = 1;
        else if (a == "--windowed") o.fullscreen = 0;
    }
    if (!size.empty() && !parseSize(size, o.windowWidth, o.windowHeight))
        return error = "--size needs WIDTHxHEIGHT from 64 to 16384 pixels, e.g. 1280x720", false;
    if (!seed.empty()) {
        // Digits only, within 64 bits: strtoull alone would take "-1" and wrap it.
        errno = 0;
        char* end = nullptr;
        unsigned long long v = std::strtoull(seed.c_str(), &end, 10);
        if (seed.find_first_not_of("0123456789") != std::string::npos || seed.size() > 20 || errno == ERANGE ||
            *end != 0)
            return error = "--seed needs a whole number from 0 to 18446744073709551615", false;
        o.seed = v;
    }
    o.vsync = !noVsync;
    o.benchFrames = benchFrames;
    if ((o.benchLevel > 0 || !o.benchDump.empty()) && benchFrames == 0)
        return error = std::string(o.benchLevel > 0 ? "--bench-level" : "--bench-dump") + " works with --bench-frames",
               false;
    if (o.benchLevel > 0 && !out.script.empty()) return error = "--bench-level flies its own course, without --script", false;
    if (o.benchLevel > 0 && o.headless) return error = "--bench-level measures frames in a window, not --headless", false;
    // The HUD is part of a level's benchmark only when asked for; the showcase keeps its own.
    o.benchHud = o.benchLevel == 0 || benchHud;
    o.ads = ads;
    o.scripted = !out.script.empty();
    if (!out.screenshotDir.empty() && out.script.empty()) return error = "--screenshot works with --script", false;
    return true;
}

}  // namespace skylift
