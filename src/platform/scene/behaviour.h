// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/time/sequence.h"
#include "platform/time/time.h"

namespace sky {

class Collider;
struct Collision;

// A component attached to one scene object. The engine calls the steps a class has:
// awake when created, on-enable, start (once, before its first frame step), frame step,
// physics step, late frame step, GUI pass, on-disable, on-destroy, and the contacts.
class Behaviour {
  public:
    Behaviour() = default;
    virtual ~Behaviour();
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onGui() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onAnimatorIk(int layer) {}

    // Pooled copies (projectiles, flashes, shells): when every behaviour of a template copy
    // answers true, destroying the copy parks it and the next copy of the same template
    // takes it back instead of building a new one. Its fields are copied from the template
    // again, onReuse resets the rest, and it wakes and starts like a fresh copy.
    virtual bool reusable() const { return false; }
    virtual void onReuse() {}

    // Asked once the behaviour's fields are read from a scene or template file: whether
    // what it must read from the assets (a terrain's heights) is there. False, with the
    // reason, fails the whole load as a bad field would; the running scene stays.
    virtual bool assetsReady(std::string& why) { return true; }

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    // The whole engine, for the game's behaviours; the engine's own reach their service
    // through world().service<T>().
    Engine& engine() const { return object_->engine(); }
    const std::string& name() const { return object_->name(); }
    const ClassInfo& classInfo() const { return *class_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return enabledCalled_; }
    bool started() const { return started_; }
    // Destroyed, its removal waiting for the frame's end (lookups no longer find it).
    bool destroyPending() const { return destroyed_; }

    template <class T> T* getBehaviour() const { return object_->getBehaviour<T>(); }
    template <class T> T* getBehaviourInChildren(bool includeInactive = false) const {
        return object_->getBehaviourInChildren<T>(includeInactive);
    }
    template <class T> T* getBehaviourInParent() const { return object_->getBehaviourInParent<T>(); }

    // Runs operation `op` of this behaviour after `delay` seconds of scaled time.
    void invoke(std::string_view op, float delay);
    // ...and again every `interval` seconds after that, until cancelled.
    void callEvery(std::string_view op, float delay, float interval);
    void cancelInvoke(std::string_view op = {});
    bool isInvoking(std::string_view op = {}) const;
    // Runs a timed sequence owned by this behaviour.
    void startSequence(Sequence seq);
    void stopAllSequences();

    // Runs an operation of this behaviour by name; false when the class has none.
    bool call(std::string_view op, const OpArg& arg = {});

    const LifeToken& lifeToken() const { return life_; }

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool enabledCalled_ = false; // on-enable ran and on-disable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool awoken_ = false;
    bool destroyed_ = false;
    uint8_t listed_ = 0; // which of the world's tick lists hold it (bit per list)
    LifeToken life_ = std::make_shared<Life>();
};

template <class T> ClassInfo& classInfoOf() {
    static ClassInfo& info = []() -> ClassInfo& {
        ClassInfo& i = Registry::instance().ensure(typeid(T));
        if (!i.create) {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                i.create = [] { return std::unique_ptr<Behaviour>(new T()); };
            if (i.name.empty()) i.name = typeid(T).name();
            i.hasUpdate = !std::is_same_v<decltype(&T::update), void (Behaviour::*)()>;
            i.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>;
            i.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>;
            i.hasGui = !std::is_same_v<decltype(&T::onGui), void (Behaviour::*)()>;
        }
        return i;
    }();
    return info;
}

template <class T> template <class B> ClassBuilder<T>& ClassBuilder<T>::base() {
    info_.base = &classInfoOf<B>();
    return *this;
}

// ---- SceneObject templates (need Behaviour complete) --------------------------------

template <class T, class... Args> T& SceneObject::addBehaviour(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *p;
    attach(std::move(p), classInfoOf<T>());
    return ref;
}

template <class T> T* SceneObject::getBehaviour() const {
    for (auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroyed_) return t;
    return nullptr;
}
template <class T> std::vector<T*> SceneObject::getBehaviours() const {
    std::vector<T*> out;
    for (auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroyed_) out.push_back(t);
    return out;
}
template <class T> T* SceneObject::getBehaviourInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getBehaviour<T>()) return t;
    for (Transform* c : transform_.children())
        if (auto* t = c->sceneObject().getBehaviourInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T> std::vector<T*> SceneObject::getBehavioursInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : getBehaviours<T>())
        out.push_back(t);
    for (Transform* c : transform_.children())
        for (auto* t : c->sceneObject().getBehavioursInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}
template <class T> T* SceneObject::getBehaviourInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* b = t->sceneObject().getBehaviour<T>()) return b;
    return nullptr;
}

} // namespace sky
