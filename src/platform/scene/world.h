// SPDX-License-Identifier: MIT
#pragma once
// The object world: every scene object and its behaviours, the clock they run by, and the
// lists the frame ticks. Objects are created, found, copied from templates (a parked copy
// is taken back when one fits), destroyed at the end of a frame or after a delay.
//
// The world also hands a behaviour the service its class works with: the engine names
// each service here once when it has made it (`provide`), a behaviour asks by type
// (`world().service<Physics>()`), which needs the service's own header.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scheduler.h"
#include "platform/time/time.h"

namespace sky {

class EngineModule;
class Templates;

class World {
  public:
    explicit World(uint64_t seed);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- services, by type ----
    template <class T> void provide(T& service) {
        size_t slot = slotOf<T>();
        if (services_.size() <= slot) services_.resize(slot + 1, nullptr);
        services_[slot] = &service;
    }
    template <class T> T& service() const {
        const size_t slot = slotOf<T>();
        if (slot >= services_.size() || !services_[slot])
            missingService(__PRETTY_FUNCTION__); // names T, complete or not
        return *static_cast<T*>(services_[slot]);
    }
    // An object of the caller's that lives as long as this world (the game's state of a
    // whole run), made on the first ask. Each world has its own, so two engines in one
    // process share nothing.
    template <class T> T& lasting() {
        const size_t slot = slotOf<T>();
        if (lasting_.size() <= slot) lasting_.resize(slot + 1);
        if (!lasting_[slot]) lasting_[slot] = std::make_shared<T>();
        return *static_cast<T*>(lasting_[slot].get());
    }
    // The one object of T this world names (a scene-wide service of the game that
    // registers itself, such as the ad service or the radar); empty until one does.
    template <class T> T*& slot() { return lasting<Slot<T>>().live; }
    // Told, in this order, about each object that goes and each scene that is unloaded.
    void setModules(std::vector<EngineModule*> modules) { modules_ = std::move(modules); }
    const std::vector<EngineModule*>& modules() const { return modules_; }
    // The templates read from files, dropped with every scene.
    void setTemplates(Templates* t) { templates_ = t; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    std::mt19937_64& random() { return rng_; }
    float randomRange(float lo, float hi);
    int randomRange(int lo, int hiExclusive);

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

    // ---- the steps of a frame the engine runs ----
    // Start for behaviours that became active.
    void runStarts();
    void tickPhysicsSteps() {
        compactLists();
        tick(fixedUpdates_, &Behaviour::fixedUpdate);
    }
    void tickFrameSteps() {
        compactLists();
        tick(updates_, &Behaviour::update);
    }
    // Right after the late steps: what they disable is still skipped, without a compaction.
    void tickLateStepsAndGui() {
        compactLists();
        tick(lateUpdates_, &Behaviour::lateUpdate);
        tick(guis_, &Behaviour::onGui);
    }
    // Delayed destroys whose time ran out by `scaledDelta` are queued.
    void advanceDelayedDestroys(float scaledDelta);
    // Runs the queued destroys, and those they cause, and frees their memory.
    void flushDestroys();
    // Every object goes, kept ones too: the world is closing.
    void destroyAll();

    // ---- used by the scene model and the scene loader ----
    void onActivated(Behaviour& b);   // entered active-and-enabled
    void onDeactivated(Behaviour& b); // left it
    // Tag searches look through the tagged objects alone, not the whole scene.
    void onTagged(SceneObject& o);
    // Destroys every scene object not kept across loads, at once; the root objects in
    // `spare` (the next scene's prototypes, built while this one still ran) stay.
    void clearScene(const std::vector<SceneObject*>& spare = {});
    // Turns a prototype subtree built by a loader into live scene objects (awake, on-enable).
    void adopt(SceneObject& root);
    // A deep copy that stays an inert prototype until adopted.
    SceneObject& copyAsPrototype(const SceneObject& original);
    uint32_t sceneGeneration() const { return sceneGeneration_; }
    // Copies of templates whose every behaviour is reusable are parked when destroyed and
    // taken back by the next copy of the same template (projectiles, flashes, shells).
    int parkedCopies() const { return static_cast<int>(pool_.size()); }
    int reusedCopies() const { return reused_; }
    // True while a scene is being torn down: services skip the game's callbacks (a
    // trigger exit for every pick-up of a level that is going away means nothing).
    bool sceneUnloading() const { return unloading_; }

  private:
    template <class T> struct Slot { T* live = nullptr; };
    // A behaviour asked for a service its world was never given: a wiring fault, found at
    // once and named rather than followed by a null reference.
    [[noreturn]] static void missingService(const char* asked);
    template <class T> static size_t slotOf() {
        static const size_t slot = nextSlot_++;
        return slot;
    }
    static inline size_t nextSlot_ = 0;

    void registerObject(SceneObject& o);
    void tick(std::vector<Behaviour*>& list, void (Behaviour::*step)());
    void destroyNow(SceneObject& o);
    void compactLists();
    bool poolable(const SceneObject& original) const;
    SceneObject* reuse(const SceneObject& original);
    void park(SceneObject& root);
    // Subtree lists borrowed for the length of one call, so walks do not allocate; a
    // stack of them, as a walk's handlers may start another.
    std::vector<SceneObject*>& borrowList();
    void returnList();

    std::vector<void*> services_;
    std::vector<std::shared_ptr<void>> lasting_;
    std::vector<EngineModule*> modules_;
    Templates* templates_ = nullptr;
    Time time_;
    Scheduler scheduler_;
    std::mt19937_64 rng_;
    bool unloading_ = false;
    uint32_t nextId_ = 1;
    uint32_t sceneGeneration_ = 1;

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
};

template <class T> T* World::findBehaviour(bool includeInactive) const {
    for (SceneObject* o : objects_) {
        if (o->isPrototype() || o->destroyed()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (auto* t = o->getBehaviour<T>()) return t;
    }
    return nullptr;
}
template <class T> std::vector<T*> World::findBehaviours(bool includeInactive) const {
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
