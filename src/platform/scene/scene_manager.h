#pragma once
#include <string>
#include <vector>

#include "platform/scene/registry.h"

namespace sky {

class Engine;
class SceneObject;

// A background load in progress; polled once a frame.
struct SceneLoad {
    std::string scene;
    float progress = 0;           // 0..1
    bool isDone = false;
    bool allowSceneActivation = true;
};

// Scenes by name or build position (assets/scenes/build.json orders them). A switch
// happens at the end of the frame and destroys every object of the old scene except
// those kept across loads.
class SceneManager {
public:
    explicit SceneManager(Engine& e);
    ~SceneManager();

    bool loadScene(const std::string& name);  // false (and an error log) when unknown
    bool loadScene(int buildIndex);
    // Switches to the scene at once (start-up); false with "FILE: POINTER: reason".
    bool loadNow(const std::string& name, std::string& error);
    SceneLoad* loadSceneAsync(const std::string& name);
    const std::string& activeScene() const { return active_; }
    int activeSceneIndex() const;
    const std::vector<std::string>& buildList() const { return build_; }
    std::string scenePath(const std::string& name) const;

    // Builds a scene file's objects into the engine now, all or nothing. On failure
    // returns false and sets `error` to "FILE: POINTER: reason".
    bool buildFile(const std::string& file, std::string& error);
    bool buildJson(const Json& doc, const std::string& file, std::string& error);

    // Step 6 of the frame: performs a requested switch.
    void applyPending();
    bool switchPending() const { return !pending_.empty(); }
    void advanceAsync(float dt);  // step 4: background load progress

private:
    bool switchNow(const std::string& name, std::string* error = nullptr);
    Engine& engine_;
    std::vector<std::string> build_;
    std::string active_;
    std::string pending_;
    SceneLoad async_;
    bool asyncActive_ = false;
    float asyncTime_ = 0;
};

// Objects described once (assets/templates/NAME.json) and copied at run time.
class Templates {
public:
    explicit Templates(Engine& e) : engine_(e) {}
    // The prototype named `name`, loaded on first use; nullptr (and an error log) if none.
    SceneObject* load(const std::string& name);
    // Builds the template `name` from a parsed document (`file` names it in errors).
    SceneObject* build(const std::string& name, const Json& doc, const std::string& file);
    void clear();

private:
    Engine& engine_;
    std::vector<std::pair<std::string, SceneObject*>> loaded_;
};

}  // namespace sky
