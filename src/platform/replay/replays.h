// SPDX-License-Identifier: MIT
#pragma once
// Records every run of the game's run scene (a level) and plays recorded runs back.
//
// A run starts when its scene starts: the random generator's state is kept, the input
// tape starts, and the saved keys and settings of the moment are kept
// with it. Every `sampleEvery` frames the tracked craft's pose and a checksum of the
// scene are added. The game says when the run ended (finishRun); the run is then whole.
//
// Playing a run back: the next start of its scene sets the generator to the run's state
// and feeds the recorded input (and the operations a script ran) frame by frame;
// the samples are compared as they come, and the end with the recorded end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"
#include "platform/replay/run_file.h"

namespace sky {

struct EngineOptions;
class World;
class Log;
class Settings;
class Prefs;
class Input;
class SceneManager;
class NamedStates;

class Replays : public EngineModule {
  public:
    struct Uses {
        World& world;
        const EngineOptions& opts;
        Log& log;
        Settings& settings;
        Prefs& prefs;
        Input& input;
        SceneManager& scenes;
        NamedStates& states;
    };
    explicit Replays(Uses uses);
    ~Replays() override;

    // Runs one recorded line of a script again (a tap, call, set or saved-key write), as
    // the driver does; whoever runs the engine with a driver sets it. A run recorded
    // without a script holds no such lines.
    std::function<void(const std::string& line)> runAction;

    // The scene whose runs are recorded, and what level a start of it plays.
    void recordScene(std::string scene, std::function<int()> level);
    const std::string& runScene() const { return scene_; }
    // A named state of the program (NamedStates) that outlives a scene and steers a run:
    // kept with each run, and set back before its playback.
    void keepState(std::string name) { states_.push_back(std::move(name)); }
    // The object whose path a run keeps (the craft); its world pose is sampled.
    void track(SceneObject* craft);
    SceneObject* tracked() const { return tracked_.get(); }
    // The level the scene set up, for the run being recorded.
    void setRunLevel(int level);
    // The level itself starts now (its task screen is done): the run's clock for ghosts.
    void markStart();
    // Objects that only show something (a ghost) and are no part of the run's state.
    void ignore(SceneObject* o);

    bool recording() const;
    bool playing() const;
    // A run is under way, recorded or played: frames must be of the fixed length.
    bool active() const { return recording() || playing(); }
    // Frames of the run under way so far.
    uint64_t frame() const;

    // The game's word that the run ended. A recording is closed (its file is kept as
    // lastRun and handed to onRunFinished); a playback is judged against its recording.
    void finishRun(bool won, float seconds, float health);
    std::function<void(const RunFile&)> onRunFinished;
    const RunFile* lastRun() const { return last_.get(); }

    // The next start of `run.scene` plays `run`; false with a reason when the run was
    // made by another version of the game or holds a damaged input.
    bool play(const RunFile& run, std::string& why);
    const RunFile* playedRun() const { return played_.get(); }
    // The viewer paused a playback: the live devices count and the run waits.
    void hold(bool held);
    bool held() const { return held_; }
    // Stops a playback (or drops a recording) at once.
    void stop();

    struct Verdict {
        bool ended = false;     // the game said the played run ended
        bool matched = false;   // ... on the recorded frame, with the recorded end state
        uint64_t firstDiff = 0; // the first frame whose sample differed (0 = none)
        uint64_t endFrame = 0;  // the frame of the end, as played
        std::string endHash;    // the state at the end, as played
        bool wonAsRecorded = false;
        bool pathMatched = false; // every sample of the craft's path and the scene was as recorded
    };
    const Verdict& verdict() const { return verdict_; }

    // A script's operation outside the input, as the driver wrote it.
    void recordAction(const std::string& line);

    // A cheap checksum of the scene's state: every object's activity and local pose.
    uint32_t checksum() const;
    // The full state hash of the run's scene at this moment.
    std::string endHash() const;

    // Frame hooks.
    void beforeFrame();
    void endFrame() override;
    void onSceneStarting() override;
    void onSceneUnloaded() override;

  private:
    void startRecording();
    void startPlayback();
    RunSample sample(bool withChecksum) const;

    Uses u_;
    std::string scene_;
    std::function<int()> level_;
    Ref<SceneObject> tracked_;
    std::vector<Ref<SceneObject>> ignored_;
    std::vector<std::string> states_;
    std::unique_ptr<RunFile> rec_;    // being recorded
    std::unique_ptr<RunFile> last_;   // the last run recorded whole
    std::unique_ptr<RunFile> played_; // being played, or to play at the next start
    bool playArmed_ = false, playOn_ = false;
    bool held_ = false;
    size_t nextAction_ = 0;
    size_t nextSample_ = 0;
    Verdict verdict_;
};

} // namespace sky
