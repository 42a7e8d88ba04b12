// SPDX-License-Identifier: MIT
#include "platform/engine.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/ads/ads_platform.h"
#include "platform/audio/audio.h"
#include "platform/core/atomic_file.h"
#include "platform/core/settings.h"
#include "platform/core/stop_signals.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scheduler.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

namespace sky {

namespace {
std::string xdgDir(const char* var, const char* fallback) {
    // An empty variable counts as unset. With neither it nor HOME the folder is relative to the
    // working directory.
    if (const char* v = std::getenv(var); v && *v) return std::string(v) + "/skylift";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/" + fallback + "/skylift";
    return ".skylift";
}

// An installed game keeps its assets in PREFIX/share/skylift beside PREFIX/games/skylift;
// a build run from its own folder reads the source tree's.
std::string findAssets() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "skylift";
        // The share folder counts only if it holds the scene list; otherwise the source tree's
        // assets are used.
        if (std::filesystem::exists(installed / "scenes" / "build.json", ec)) return installed.string();
    }
    return SKYLIFT_SOURCE_ASSETS;
}
} // namespace

Engine::Engine(EngineOptions opts) : opts_(std::move(opts)) {
    // Blocks of 256 KB and more (a level's buffers; with a software renderer its meshes,
    // textures and binned triangles) get pages of their own, handed back when freed. Left
    // to itself the allocator raises that bound as such blocks are freed, and they then
    // come from the heap, where what they leave stacks onto a level's peak (4 MB of it).
    static const bool ownPages = ::mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)ownPages;
    if (opts_.dataDir.empty()) opts_.dataDir = xdgDir("XDG_DATA_HOME", ".local/share");
    if (opts_.configDir.empty()) opts_.configDir = xdgDir("XDG_CONFIG_HOME", ".config");
    if (opts_.cacheDir.empty())
        opts_.cacheDir = opts_.dataDir == ":memory:" ? ":memory:" : xdgDir("XDG_CACHE_HOME", ".cache");
    bool installedAssets = false;
    if (opts_.assetsDir.empty()) {
        opts_.assetsDir = findAssets();
        installedAssets = opts_.assetsDir != SKYLIFT_SOURCE_ASSETS;
    }
    std::error_code ec;
    if (opts_.dataDir != ":memory:") std::filesystem::create_directories(opts_.dataDir, ec);
    std::filesystem::create_directories(opts_.configDir, ec);

    log_ = std::make_unique<Log>();
    log_->setStderr(opts_.logToStderr);
    if (opts_.dataDir != ":memory:") log_->openFile(opts_.dataDir + "/skylift.log");
    if (installedAssets) log_->info("assets from " + opts_.assetsDir);
    // Before anything here writes a file: the halves of writes a killed run never finished.
    for (const std::string& folder : {opts_.configDir, opts_.dataDir}) {
        if (folder == ":memory:") continue;
        for (const std::string& file : removeStaleTemporaries(folder))
            log_->info("removed " + file + ", left by a run stopped in the middle of a save");
    }
    settings_ = std::make_unique<Settings>(opts_.configDir, *log_, opts_.settings);
    prefs_ = std::make_unique<Prefs>(opts_.dataDir == ":memory:" ? std::string() : opts_.dataDir, *log_);
    world_ = std::make_unique<World>(opts_.seed);
    World& w = *world_;
    namedStates_.bindDeclared(w);
    tweens_ = std::make_unique<Tweens>(w, *log_);
    templates_ = std::make_unique<Templates>(w, *log_, opts_.assetsDir);
    scenes_ = std::make_unique<SceneManager>(w, *templates_, *log_, opts_);
    input_ = std::make_unique<Input>(opts_, *log_, *settings_, w.time(), run_);
    audio_ = std::make_unique<Audio>(w, opts_, *log_, *settings_, drawLists_);
    window_ = std::make_unique<Window>(opts_, *log_, *settings_, run_, *input_, *audio_);
    physics_ = std::make_unique<Physics>(w, *log_, opts_);
    navigation_ = std::make_unique<Navigation>(w, *log_, opts_);
    ui_ = std::make_unique<Ui>(opts_, *log_, *settings_, run_, *input_, *window_, namedStates_, w.time());
    device_ = std::make_unique<Device>(opts_, *log_, *settings_, run_, *input_, w.time());
    renderer_ = std::make_unique<Renderer>(
        Renderer::Uses{w, opts_, *log_, *settings_, run_, *window_, *ui_, *device_, drawLists_, frameStats_});
    ads_ = std::make_unique<AdsPlatform>(
        AdsPlatform::Uses{w, opts_, *log_, *settings_, run_, *audio_, *ui_, *input_});
    replays_ = std::make_unique<Replays>(
        Replays::Uses{w, opts_, *log_, *settings_, *prefs_, *input_, *scenes_, namedStates_});
    modules_ = {window_.get(), input_.get(),  physics_.get(), navigation_.get(), ui_.get(),
                audio_.get(),  device_.get(), ads_.get(),     replays_.get(),    renderer_.get()};
    w.setModules(modules_);
    w.setTemplates(templates_.get());
    // What the engine's own behaviours work with, found through their world.
    w.provide(*this);
    w.provide(*log_);
    w.provide(*settings_);
    w.provide(*prefs_);
    w.provide(*tweens_);
    w.provide(*templates_);
    w.provide(*scenes_);
    w.provide(*input_);
    w.provide(*audio_);
    w.provide(*window_);
    w.provide(*physics_);
    w.provide(*navigation_);
    w.provide(*ui_);
    w.provide(*device_);
    w.provide(*renderer_);
    w.provide(*ads_);
    w.provide(drawLists_);
    w.provide(frameStats_);
    w.provide(namedStates_);
    w.provide(run_);
    w.provide(opts_);
}

Engine::~Engine() {
    // Behaviours' on-destroy may reach services: tear the scene down first.
    world_->destroyAll();
    world_->scheduler().clear();
    tweens_->clear();
    replays_.reset();
    ads_.reset();
    renderer_.reset();
    device_.reset();
    ui_.reset();
    audio_.reset();
    navigation_.reset();
    physics_.reset();
    window_.reset();
    input_.reset();
}

// ---- the frame ------------------------------------------------------------------------

void Engine::checkStopSignals() {
    if (int sig = StopSignals::take()) {
        log_->info(std::string("stopped by ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + "; quitting");
        run_.quit();
    }
}

void Engine::frame(float realDelta) {
    frame(realDelta, true);
}

void Engine::frame(float realDelta, bool draw) {
    checkStopSignals();
    World& w = *world_;
    Time& t = w.time();
    run_.beginFrame();
    if (run_.suspended()) {
        for (EngineModule* m : modules_)
            m->beginFrame();
        for (EngineModule* m : modules_)
            m->suspendedFrame(realDelta);
        if (afterFrame) afterFrame();
        if (!opts_.headless && draw)
            for (EngineModule* m : modules_)
                m->render();
        return;
    }
    // What a replay's script did before this frame's input, as it did it.
    replays_->beforeFrame();
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    float scaled = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
    ++t.frameCount;

    // 1. events
    for (EngineModule* m : modules_)
        m->beginFrame();

    // 2. physics steps
    w.runStarts();
    if (t.timeScale > 0) {
        t.fixedAccumulator += scaled;
        while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-6f) {
            t.fixedAccumulator -= t.fixedDeltaTime;
            t.inFixedStep = true;
            t.deltaTime = t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            w.tickPhysicsSteps();
            for (EngineModule* m : modules_)
                m->physicsStep(t.fixedDeltaTime);
            t.inFixedStep = false;
            w.runStarts();
        }
    }

    // 3. starts and frame steps
    t.deltaTime = scaled;
    t.time += scaled;
    w.runStarts();
    w.tickFrameSteps();

    // 4. timed calls, sequences, tweens, delayed destroys, background loads
    w.scheduler().advance(scaled, realDelta);
    tweens_->advance(scaled, realDelta);
    scenes_->advanceAsync(realDelta);
    w.advanceDelayedDestroys(scaled);

    // 5. late steps and GUI
    w.tickLateStepsAndGui();
    for (EngineModule* m : modules_)
        m->endFrame();

    // 6. destroys; a requested scene switch
    w.flushDestroys();
    const uint32_t generation = w.sceneGeneration();
    scenes_->applyPending();
    // The scene that went leaves its memory free inside the allocator's heaps, between
    // what stays; handed back to the system here, once a load, so that the menu after a
    // level holds what the menu needs and a level's peak does not stack on the last one's.
    if (w.sceneGeneration() != generation) ::malloc_trim(0);
    prefs_->retry(realDelta); // saves that could not reach the disk yet
    if (afterFrame) afterFrame();

    // 7. render. Not in the frame of a switch: the new scene has not started yet (nothing
    // is where its start puts it), and drawing it would cost a whole frame's uploads for
    // a picture that the next frame replaces; the old screen stays up one frame more.
    if (!opts_.headless && draw && w.sceneGeneration() == generation)
        for (EngineModule* m : modules_)
            m->render();
}

void Engine::run() {
    if (opts_.headless) {
        while (!run_.quitRequested())
            frame(opts_.headlessFrame);
        return;
    }
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    float owed = 0;
    while (!run_.quitRequested()) {
        uint64_t now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        if (!replays_->active()) {
            owed = 0;
            frame(std::min(dt, 0.25f));
            continue;
        }
        // A run that is recorded or replayed goes in frames of one fixed length, so that
        // its replay is the same run: as many as the clock owes, drawing the last one.
        const float step = opts_.headlessFrame;
        owed = std::min(owed + dt, 0.25f);
        int n = static_cast<int>(owed / step);
        if (n == 0) {
            SDL_Delay(1);
            continue;
        }
        owed -= static_cast<float>(n) * step;
        for (int i = 0; i < n && !run_.quitRequested(); ++i)
            frame(step, i == n - 1);
    }
}

} // namespace sky
