#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/registry.h"

namespace sky {

class Engine;
class SceneObject;

// A background load in progress; polled once a frame. The load runs in steps, a slice a
// frame (read the file, build its objects a group at a time, switch), and `progress` is
// the share of the work done. A failed load leaves the running scene as it was, sets
// `failed` and `error` ("FILE: POINTER: reason") and logs the error.
struct SceneLoad {
    std::string scene;
    float progress = 0; // 0..1
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string error;
};

// Scenes by name or build position (assets/scenes/build.json orders them). A switch
// happens at the end of the frame and destroys every object of the old scene except
// those kept across loads.
class SceneManager {
  public:
    explicit SceneManager(Engine& e);
    ~SceneManager();

    bool loadScene(const std::string& name); // false (and an error log) when unknown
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
    void advanceAsync(float dt); // step 4: background load progress
    // Runs the next step of a background load now (tests); false once there is none.
    bool stepAsync();
    bool loading() const { return load_ != nullptr; }

    // Objects built per step of a background load: a frame's slice of the work.
    static constexpr int kObjectsPerStep = 400;

  private:
    struct AsyncLoad;
    bool switchNow(const std::string& name, std::string* error = nullptr);
    // The parsed scene file; parsed once and kept while the file stays as it was, so that
    // a level that is loaded again (replay, the next level) does not read the world again.
    bool readScene(const std::string& file, std::shared_ptr<const Json>& doc, std::string& why);
    struct ParsedScene {
        std::string file;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type stamp;
        std::shared_ptr<const Json> doc;
    };
    std::vector<ParsedScene> docs_;
    void failAsync(const std::string& error);
    Engine& engine_;
    std::unique_ptr<AsyncLoad> load_;
    std::vector<std::string> build_;
    std::string active_;
    std::string pending_;
    SceneLoad async_;
};

// Objects described once (assets/templates/NAME.json) and copied at run time.
class Templates {
  public:
    explicit Templates(Engine& e) : engine_(e) {}
    // The prototype named `name`, loaded on first use; nullptr (and an error log) if none.
    SceneObject* load(const std::string& name);
    // Builds the template `name` from a parsed document (`file` names it in errors).
    SceneObject* build(const std::string& name, const Json& doc, const std::string& file);
    // The same, for descriptions made in memory (tools and tests).
    SceneObject* define(const std::string& name, const Json& doc, const std::string& file = "(memory)") {
        return build(name, doc, file);
    }
    void clear();
    // While set, every template name asked for is added to the list (a background load
    // keeps the templates its scene used when the old scene goes).
    void record(std::vector<std::string>* names) { record_ = names; }
    SceneObject* loadedPrototype(const std::string& name) const;
    void restore(const std::string& name, SceneObject* prototype) { loaded_.emplace_back(name, prototype); }

  private:
    Engine& engine_;
    std::vector<std::pair<std::string, SceneObject*>> loaded_;
    std::vector<std::string>* record_ = nullptr;
};

} // namespace sky
