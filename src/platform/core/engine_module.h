// SPDX-License-Identifier: MIT
#pragma once
// A service with hooks at fixed points of the frame. The engine creates the services and
// calls their hooks in its fixed order; the object world tells them about objects that go.
#include <vector>

#include <nlohmann/json.hpp>

namespace sky {

using Json = nlohmann::json;
class SceneObject;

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

} // namespace sky
