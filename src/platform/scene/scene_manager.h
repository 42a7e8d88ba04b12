// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/registry.h"

namespace sky {

struct EngineOptions;
class Log;
class SceneObject;
class Templates;
class World;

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
// happens at the end of the frame: the new scene is built beside the old one, which is
// then destroyed except for the objects kept across loads. A scene that fails to build
// leaves the old one running.
class SceneManager {
  public:
    SceneManager(World& world, Templates& templates, Log& log, const EngineOptions& opts);
    ~SceneManager();

    bool loadScene(const std::string& name); // false (and an error log) when unknown
    bool loadScene(int buildIndex);
    // Switches to the scene at once (start-up); false with "FILE: POINTER: reason", the
    // running scene (if any) left as it was.
    bool loadNow(const std::string& name, std::string& error);
    SceneLoad* loadSceneAsync(const std::string& name);
    // Starts loading `name` ahead of need while the running scene goes on: the file is read
    // on a worker thread, then its objects are built and the modules prepare what they will
    // need, a few milliseconds a frame. Nothing switches: a later loadSceneAsync of the same
    // scene takes over what is done, and any other load or switch drops it. Headless runs
    // prepare nothing ahead, so that a script's frames never depend on how long it stayed
    // on a screen (see preparesAhead).
    void prepare(const std::string& name);
    // Whether prepare() does anything; off headless, and tests turn it on.
    void preparesAhead(bool on) { prepareAhead_ = on; }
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
    // A load asked for (loadSceneAsync) is under way; one prepared ahead does not count.
    bool loading() const;
    // The scene being prepared ahead, until it is asked for or dropped; empty if none.
    std::string preparing() const;
    // All of a background load is done but the switch (for a load prepared ahead: it
    // switches at once when asked for).
    bool readyToSwitch() const;

    // Objects built per step of a background load: a frame's slice of the work.
    static constexpr int kObjectsPerStep = 400;
    // The share of a frame that a load prepared ahead may take: the running screen stays smooth.
    static constexpr float kAheadBudget = 0.006f;

  private:
    struct AsyncLoad;
    bool switchNow(const std::string& name, std::string* error = nullptr);
    // The parsed scene file; parsed once and kept while the file stays as it was, so that
    // a level that is loaded again (replay, the next level) does not read the world again.
    // A large one is let go when another scene is read (forgetLargeBesides).
    bool readScene(const std::string& file, std::shared_ptr<const Json>& doc, std::string& why);
    void forgetLargeBesides(const std::string& file);
    static constexpr std::uintmax_t kKeptLargeFile = 1 << 20;
    struct ParsedScene {
        std::string file;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type stamp;
        std::shared_ptr<const Json> doc;
    };
    std::vector<ParsedScene> docs_;
    void failAsync(const std::string& error);
    // Hands the parsed file to the cache; false (with `why`) when it could not be read.
    struct Parsed {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type stamp;
        bool stamped = false;
        std::shared_ptr<const Json> doc;
        std::string why;
    };
    static Parsed parseFile(const std::string& file);
    bool keepParsed(const std::string& file, Parsed&& p, std::shared_ptr<const Json>& doc, std::string& why);
    const ParsedScene* cached(const std::string& file) const;
    // The last part of a load's build: the modules make ready what the new objects need.
    bool prepareModules();
    bool stepOnce();
    bool prepareAhead_ = false;
    World& world_;
    Templates& templates_;
    Log& log_;
    const EngineOptions& opts_;
    std::unique_ptr<AsyncLoad> load_;
    std::vector<std::string> build_;
    std::string active_;
    std::string pending_;
    SceneLoad async_;
};

// Objects described once (assets/templates/NAME.json) and copied at run time.
class Templates {
  public:
    Templates(World& world, Log& log, std::string assetsDir)
        : world_(world), log_(log), assetsDir_(std::move(assetsDir)) {}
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
    World& world_;
    Log& log_;
    std::string assetsDir_;
    std::vector<std::pair<std::string, SceneObject*>> loaded_;
    std::vector<std::string>* record_ = nullptr;
};

} // namespace sky
