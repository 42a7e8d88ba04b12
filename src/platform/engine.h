// SPDX-License-Identifier: MIT
#pragma once
// The engine put together: the object world and every service, made in the order of
// what each one uses and handed those when made, and the frame that runs their hooks.
// Only the program, the game and engine.cpp include this; a service reaches what it
// was given, a behaviour of the engine's own reaches its service through its world.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/engine_options.h"
#include "platform/draw/draw_lists.h"
#include "platform/draw/frame_stats.h"
#include "platform/scene/named_states.h"
#include "platform/scene/world.h"

namespace sky {

class Scheduler;
class Tweens;
class Prefs;
class Log;
class SceneManager;
class Templates;
class Physics;
class Navigation;
class Input;
class Audio;
class Window;
class Renderer;
class Ui;
class Device;
class Settings;
class AdsPlatform;
class Replays;

class Engine {
  public:
    explicit Engine(EngineOptions opts = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return opts_; }
    bool headless() const { return opts_.headless; }

    // ---- objects (the world's) ----
    World& world() { return *world_; }
    const World& world() const { return *world_; }
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr) {
        return world_->createObject(std::move(name), parent);
    }
    SceneObject* find(std::string_view nameOrPath) const { return world_->find(nameOrPath); }
    SceneObject* findPath(std::string_view path) const { return world_->findPath(path); }
    SceneObject* findWithTag(std::string_view tag) const { return world_->findWithTag(tag); }
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const {
        return world_->findAllWithTag(tag);
    }
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
        world_->findAllWithTag(tag, out);
    }
    template <class T> T* findBehaviour(bool includeInactive = false) const {
        return world_->findBehaviour<T>(includeInactive);
    }
    template <class T> std::vector<T*> findBehaviours(bool includeInactive = false) const {
        return world_->findBehaviours<T>(includeInactive);
    }
    std::vector<SceneObject*> roots() const { return world_->roots(); }
    const std::vector<SceneObject*>& allObjects() const { return world_->allObjects(); }
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
        return world_->instantiate(original, parent);
    }
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr) {
        return world_->instantiate(original, position, rotation, parent);
    }
    void destroy(SceneObject& o, float delay = 0) { world_->destroy(o, delay); }
    void destroy(Behaviour& b) { world_->destroy(b); }
    void keepAcrossLoads(SceneObject& o) { world_->keepAcrossLoads(o); }
    SceneObject& createPrototype(std::string name) { return world_->createPrototype(std::move(name)); }
    void clearScene(const std::vector<SceneObject*>& spare = {}) { world_->clearScene(spare); }
    uint32_t sceneGeneration() const { return world_->sceneGeneration(); }
    int parkedCopies() const { return world_->parkedCopies(); }
    int reusedCopies() const { return world_->reusedCopies(); }
    bool sceneUnloading() const { return world_->sceneUnloading(); }
    float randomRange(float lo, float hi) { return world_->randomRange(lo, hi); }
    int randomRange(int lo, int hiExclusive) { return world_->randomRange(lo, hiExclusive); }
    std::mt19937_64& random() { return world_->random(); }

    // ---- the loop ----
    // One frame of `realDelta` seconds (headless runs pass a fixed length).
    void frame(float realDelta);
    // The same without drawing it (a frame of a batch that catches up with the clock).
    void frame(float realDelta, bool draw);
    // Runs frames until quit: fixed-length frames headless, wall-clock frames in a window.
    void run();
    void quit() { run_.quit(); }
    void setSuspended(bool s) { run_.setSuspended(s); }
    bool suspended() const { return run_.suspended(); }
    bool quitRequested() const { return run_.quitRequested(); }
    RunControl& runControl() { return run_; }
    // A SIGTERM or SIGINT that arrived (once StopSignals are installed) is logged and
    // becomes a quit; each frame asks, and so may a caller between frames.
    void checkStopSignals();
    // Called once per frame, after step 6; used by the driver and tools.
    std::function<void()> afterFrame;
    Time& time() { return world_->time(); }
    const Time& time() const { return world_->time(); }
    float physicsAlpha() const { return world_->time().physicsAlpha(); }

    // ---- services ----
    Scheduler& scheduler() { return world_->scheduler(); }
    Tweens& tweens() { return *tweens_; }
    Prefs& prefs() { return *prefs_; }
    Log& log() { return *log_; }
    SceneManager& scenes() { return *scenes_; }
    Templates& templates() { return *templates_; }
    Physics& physics() { return *physics_; }
    Navigation& navigation() { return *navigation_; }
    Input& input() { return *input_; }
    Audio& audio() { return *audio_; }
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    DrawLists& drawLists() { return drawLists_; }
    // States the driver reaches by name ("GameManager", "Focus").
    NamedStates& namedStates() { return namedStates_; }
    const DrawLists& drawLists() const { return drawLists_; }
    // What the last drawn frame cost; the frame benchmark's times.
    FrameStats& frameStats() { return frameStats_; }
    const FrameStats& frameStats() const { return frameStats_; }
    Ui& ui() { return *ui_; }
    Device& device() { return *device_; }
    Settings& settings() { return *settings_; }
    AdsPlatform& ads() { return *ads_; }
    Replays& replays() { return *replays_; }

    const std::vector<EngineModule*>& modules() const { return modules_; }

  private:
    EngineOptions opts_;
    RunControl run_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Templates> templates_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Navigation> navigation_;
    std::unique_ptr<Audio> audio_;
    DrawLists drawLists_;
    FrameStats frameStats_;
    NamedStates namedStates_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Ui> ui_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<AdsPlatform> ads_;
    std::unique_ptr<Replays> replays_;
    std::vector<EngineModule*> modules_;
};

} // namespace sky
