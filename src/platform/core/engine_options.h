// SPDX-License-Identifier: MIT
#pragma once
// How a run of the engine is set up, and the two switches of its loop that services
// outside the loop may turn (quitting, suspending the game under a full-screen ad).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky {

struct EngineOptions {
    bool headless = true;
    std::string dataDir;   // saves and logs; empty = XDG default
    std::string configDir; // settings.json; empty = XDG default
    // What the engine can make again (navigation meshes); empty = XDG default, except with
    // saves in memory, which keep nothing on disk; ":memory:" = no cache.
    std::string cacheDir;
    std::string assetsDir; // empty = the build's source assets
    // Navigation meshes the build made ahead for the levels (ASSETS/navmesh/, or the
    // build's own folder when the assets have none) are read before the cache folder.
    bool prebuiltNavMeshes = true;
    uint64_t seed = 1;
    float headlessFrame = 1.f / 60.f;
    bool logToStderr = true;
    // From the command line, read once by the app.
    // Settings given on the command line ({"/window/width": 800}): they hold for this
    // run and are never saved.
    nlohmann::json settings = nlohmann::json::object();
    int benchFrames = 0;          // --bench-frames N
    int benchLevel = 0;           // --bench-level N: fly level N instead of the showcase
    bool benchHud = true;         // a level's benchmark draws the HUD only with --bench-hud
    std::string benchDump;        // --bench-dump FILE: record what each frame draws
    bool scripted = false;        // --script: the run keeps its own time
    std::vector<std::string> ads; // --ads lists, in their order; none = the settings
};

class RunControl {
  public:
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // While suspended (a full-screen ad covers the game) the game's frames stand still:
    // only events, suspendedFrame hooks and rendering run; the time scale is untouched.
    void setSuspended(bool s) { suspended_ = s; }
    bool suspended() const { return suspended_; }
    // The frame under way is one of those that stand still (it began suspended; a suspend
    // that comes within a frame holds only the next one).
    void beginFrame() { stillFrame_ = suspended_; }
    bool frameStandsStill() const { return stillFrame_; }

  private:
    bool quit_ = false;
    bool suspended_ = false;
    bool stillFrame_ = false;
};

} // namespace sky
