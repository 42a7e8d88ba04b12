#pragma once
// The engine: owns the scene objects, the clock, and every service. Game code reaches
// the services through here (behaviour.engine().prefs(), ...), never through globals.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/draw_lists.h"
#include "platform/draw/frame_stats.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/named_states.h"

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

// A service with hooks at fixed points of the frame. Services are created by the engine
// in a fixed order and called in that order.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual void beginFrame() {}                    // poll events, before anything else
    virtual void physicsStep(float dt) {}           // after behaviours' physics steps
    virtual void endFrame() {}                      // after late steps and GUI, before destroys
    virtual void render() {}                        // last, not in headless mode
    virtual void onObjectDestroyed(SceneObject&) {} // before the object's memory goes
    virtual void onSceneUnloaded() {}
    // The "settings" object of a scene file that is being loaded (physics layers, navigation...).
    virtual void onSceneSettings(const Json& settings) {}
    // A scene's objects are built and about to wake (awake, on-enable); the scene manager
    // already names it the active scene.
    virtual void onSceneStarting() {}
    // A background load has built the objects of the next scene (still inert prototypes):
    // a module may start making ready what they will need on their first frame, so that
    // the first frame does not do it. Then preparing() is asked each step until it says
    // false; with `wait` (the load is wanted now) it finishes before returning.
    virtual void beginPrepare(const std::vector<SceneObject*>& prototypes) {}
    virtual bool preparing(bool wait) { return false; }
    // Runs instead of the game's frame while the game is suspended (a full-screen ad).
    virtual void suspendedFrame(float realDelta) {}
};

struct EngineOptions {
    bool headless = true;
    std::string dataDir;   // saves and logs; empty = XDG default
    std::string configDir; // settings.json; empty = XDG default
    // What the engine can make again (navigation meshes); empty = XDG default, except with
    // saves in memory, which keep nothing on disk; ":memory:" = no cache.
    std::string cacheDir;
    std::string assetsDir; // empty = the build's source assets
    uint64_t seed = 1;
    float headlessFrame = 1.f / 60.f;
    bool logToStderr = true;
    // From the command line, read once by the app.
    // Settings given on the command line ({"/window/width": 800}): they hold for this
    // run and are never saved.
    Json settings = Json::object();
    int benchFrames = 0;          // --bench-frames N
    int benchLevel = 0;           // --bench-level N: fly level N instead of the showcase
    bool benchHud = true;         // a level's benchmark draws the HUD only with --bench-hud
    std::string benchDump;        // --bench-dump FILE: record what each frame draws
    bool scripted = false;        // --script: the run keeps its own time
    std::vector<std::string> ads; // --ads lists, in their order; none = the settings
};

class Engine {
  public:
    explicit Engine(EngineOptions opts = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return opts_; }
    bool headless() const { return opts_.headless; }

    // ---- objects ----
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // By name, or by a path of names from a root; active objects only.
    SceneObject* find(std::string_view nameOrPath) const;
    // By path from a root, inactive objects included (scene references, the driver).
    SceneObject* findPath(std::string_view path) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // The same into `out` (cleared first), for callers that keep the vector from frame to frame.
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    template <class T> T* findBehaviour(bool includeInactive = false) const;
    template <class T> std::vector<T*> findBehaviours(bool includeInactive = false) const;
    std::vector<SceneObject*> roots() const; // scene roots, prototypes excluded
    const std::vector<SceneObject*>& allObjects() const { return objects_; }

    // Deep copy; references inside the copy point into the copy. Awake and on-enable
    // run at once; the copy joins the frame at the next safe point.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    // Deferred to the end of the frame (or `delay` scaled seconds); runs on-destroy.
    void destroy(SceneObject& o, float delay = 0);
    void destroy(Behaviour& b);
    void keepAcrossLoads(SceneObject& o);
    // An inactive object outside the scene, used as a template; never ticked or found.
    SceneObject& createPrototype(std::string name);

    // ---- the loop ----
    // One frame of `realDelta` seconds (headless runs pass a fixed length).
    void frame(float realDelta);
    // The same without drawing it (a frame of a batch that catches up with the clock).
    void frame(float realDelta, bool draw);
    // Runs frames until quit: fixed-length frames headless, wall-clock frames in a window.
    void run();
    void quit() { quit_ = true; }
    // While suspended (a full-screen ad covers the game) the game's frames stand still:
    // only events, suspendedFrame hooks and rendering run; the time scale is untouched.
    void setSuspended(bool s) { suspended_ = s; }
    bool suspended() const { return suspended_; }
    // The frame under way is one of those that stand still (it began suspended).
    bool frameStandsStill() const { return stillFrame_; }
    bool quitRequested() const { return quit_; }
    // Called once per frame, after step 6; used by the driver and tools.
    std::function<void()> afterFrame;
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // How far the clock stands between the last physics step and the next, 0..1: what the
    // renderer blends the poses of physics-driven objects by.
    float physicsAlpha() const {
        return time_.fixedDeltaTime > 0 ? std::clamp(fixedAccumulator_ / time_.fixedDeltaTime, 0.f, 1.f)
                                        : 1.f;
    }
    std::mt19937_64& random() { return rng_; }
    // The share of a physics step that the frames so far owe (a replay sets it back).
    float fixedAccumulator() const { return fixedAccumulator_; }
    void setFixedAccumulator(float a) { fixedAccumulator_ = a; }
    float randomRange(float lo, float hi);
    int randomRange(int lo, int hiExclusive);

    // ---- services ----
    Scheduler& scheduler() { return *scheduler_; }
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

    // ---- used by the scene model ----
    void onActivated(Behaviour& b);   // entered active-and-enabled
    void onDeactivated(Behaviour& b); // left it
    void registerObject(SceneObject& o);
    // Tag searches look through the tagged objects alone, not the whole scene.
    void onTagged(SceneObject& o);
    // Destroys every scene object not kept across loads, at once; the root objects in
    // `spare` (the next scene's prototypes, built while this one still ran) stay.
    void clearScene(const std::vector<SceneObject*>& spare = {});
    // Turns a prototype subtree built by a loader into live scene objects (awake, on-enable).
    void adopt(SceneObject& root);
    // A deep copy that stays an inert prototype until adopted.
    SceneObject& copyAsPrototype(const SceneObject& original);
    const std::vector<EngineModule*>& modules() const { return modules_; }
    uint32_t sceneGeneration() const { return sceneGeneration_; }
    // Unique to this engine in the process, for caches that must not mistake a later
    // engine at the same address for this one.
    uint64_t serial() const { return serial_; }
    // Copies of templates whose every behaviour is reusable are parked when destroyed and
    // taken back by the next copy of the same template (projectiles, flashes, shells).
    int parkedCopies() const { return static_cast<int>(pool_.size()); }
    int reusedCopies() const { return reused_; }
    // True while a scene is being torn down: services skip the game's callbacks (a
    // trigger exit for every pick-up of a level that is going away means nothing).
    bool sceneUnloading() const { return unloading_; }

  private:
    void runStarts();
    void tickList(std::vector<Behaviour*>& list, void (Behaviour::*step)());
    void flushDestroys();
    void destroyNow(SceneObject& o);
    void compactLists();
    bool poolable(const SceneObject& original) const;
    SceneObject* reuse(const SceneObject& original);
    void park(SceneObject& root);
    // Subtree lists borrowed for the length of one call, so walks do not allocate; a
    // stack of them, as a walk's handlers may start another.
    std::vector<SceneObject*>& borrowList();
    void returnList();

    EngineOptions opts_;
    Time time_;
    std::mt19937_64 rng_;
    bool quit_ = false;
    bool suspended_ = false;
    bool stillFrame_ = false;
    bool unloading_ = false;
    float fixedAccumulator_ = 0;
    uint32_t nextId_ = 1;
    uint32_t sceneGeneration_ = 1;
    uint64_t serial_ = 0;

    std::vector<SceneObject*> objects_;               // every live object, prototypes included
    std::vector<SceneObject*> tagged_;                // those ever given a tag other than "Untagged"
    std::vector<std::unique_ptr<SceneObject>> owned_; // roots and children alike
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> updates_, fixedUpdates_, lateUpdates_, guis_;
    bool listsDirty_ = false;
    bool deadObjects_ = false;
    bool deadBehaviours_ = false;
    struct DelayedDestroy {
        Ref<SceneObject> target;
        float remaining;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Behaviour*> behaviourDestroyQueue_;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pool_;
    // A deque: borrowing one more list must not move the lists already lent out.
    std::deque<std::vector<SceneObject*>> lists_;
    size_t listDepth_ = 0;
    int reused_ = 0;

    std::unique_ptr<Log> log_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Scheduler> scheduler_;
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

template <class T> T* Engine::findBehaviour(bool includeInactive) const {
    for (SceneObject* o : objects_) {
        if (o->isPrototype() || o->destroyed()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (auto* t = o->getBehaviour<T>()) return t;
    }
    return nullptr;
}
template <class T> std::vector<T*> Engine::findBehaviours(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* o : objects_) {
        if (o->isPrototype() || o->destroyed()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (auto* t : o->getBehaviours<T>())
            out.push_back(t);
    }
    return out;
}

} // namespace sky
