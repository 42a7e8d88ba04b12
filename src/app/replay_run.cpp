// SPDX-License-Identifier: MIT
#include "app/replay_run.h"

#include <cstdio>

#include "level_play/run_keeper.h"
#include "platform/core/json_read.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

namespace {

// Replays a recorded run and turns the outcome into an exit status. runReplay loads the file,
// overlays the recorded settings on the command line's engine options, builds the engine, restores
// the recorded prefs, begins playback and only then loads the recorded scene. In a window the
// engine then runs its own loop; when verifying, runReplay steps the frames itself and compares
// the verdict with the recording. A run that cannot be replayed goes through cannot, which prints
// the reason and gives status 2.
int cannot(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "skylift: cannot replay %s: %s\n", file.c_str(), why.c_str());
    return 2;
}

// One decimal place: 12.34 becomes "12.3 s".
std::string clock(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", seconds);
    return buf;
}

} // namespace

int runReplay(CommandLine& cl) {
    sky::RunFile run;
    std::string why;
    if (!sky::RunFile::load(cl.replay, run, why)) return cannot(cl.replay, why);
    if (run.version != SKYLIFT_VERSION)
        return cannot(cl.replay, "it was recorded by Skylift " + run.version + " and this is Skylift " +
                                     SKYLIFT_VERSION + "; replay it with that version");
    sky::EngineOptions opts = cl.engine;
    // A replay touches none of the player's saves: it starts from the saves it was made with.
    if (opts.dataDir.empty()) opts.dataDir = ":memory:";
    if (cl.verify) opts.headless = true;
    // The stepped frames below use the recorded frame length, so game time advances by the same
    // amount per frame as in the recording.
    opts.headlessFrame = run.frameSeconds;
    sky::Json settings;
    // An array or a bare number parses too but has no keys to overlay, so anything except an
    // object is refused.
    if (!sky::parseJson(run.settings, settings, why) || !settings.is_object())
        return cannot(cl.replay, "its settings are damaged");
    // A recorded setting overwrites the command line's value for the same key; keys the recording
    // lacks keep theirs.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        opts.settings[it.key()] = it.value();
    if (cl.verify) opts.logToStderr = false;
    sky::Engine engine(opts);
    if (windowMissing(engine)) return 1;
    RunKeeper::install(engine);
    // Set before the recorded scene loads, so that code reading prefs as the scene starts finds
    // the recorded values.
    for (auto& [k, v] : run.prefs)
        engine.prefs().setInt(k, v);
    if (!engine.replays().play(run, why)) return cannot(cl.replay, why);
    // The first frame runs before the switch, as it did when the run was recorded.
    engine.frame(engine.options().headlessFrame);
    if (!engine.scenes().loadNow(run.scene, why)) return cannot(cl.replay, "its scene does not load: " + why);
    // Without --verify the verdict is not read: the status is 0 however the run went.
    if (!cl.verify) {
        engine.run();
        return 0;
    }
    const sky::Replays& r = engine.replays();
    // The recorded end and a little more: a replay that goes another way may end later.
    const uint64_t limit = run.frames + 600;
    // Ends at whichever comes first: a verdict, the end of playback, the limit or a request to
    // quit. A run recorded with 1000 frames has a limit of 1600, and frame 1600 itself may still
    // be stepped.
    while (!r.verdict().ended && r.playing() && r.frame() <= limit && !engine.quitRequested())
        engine.frame(engine.options().headlessFrame);
    const auto& v = r.verdict();
    // A verdict already reached outranks a quit request, so such a run is still reported as
    // matched or different.
    if (!v.ended && engine.quitRequested()) {
        std::printf("replay: %s stopped at frame %llu before its end\n", cl.replay.c_str(),
                    static_cast<unsigned long long>(r.frame()));
        return sky::Driver::kStopped;
    }
    const char* result = run.won() ? "won" : "lost";
    if (v.matched) {
        std::printf("replay: %s ends as recorded: level %d %s after %s, %llu frames, state %s\n",
                    cl.replay.c_str(), run.level, result, clock(run.seconds).c_str(),
                    static_cast<unsigned long long>(run.frames), v.endHash.c_str());
        return 0;
    }
    // With no verdict, a firstDiff of 0 means no difference was noted, so the frame reached is
    // named instead. The time is frame times frame length: frame 90 at 0.02 s prints as 1.8 s.
    uint64_t first = v.firstDiff;
    if (!v.ended) first = first ? first : r.frame();
    std::printf("replay: %s differs from frame %llu (%s): ", cl.replay.c_str(),
                static_cast<unsigned long long>(first),
                clock(static_cast<double>(first) * run.frameSeconds).c_str());
    // When wonAsRecorded is false the outcome is the opposite of the recorded one, so a recorded
    // win is printed as lost.
    if (!v.ended)
        std::printf("the run did not end by frame %llu (recorded: %s at frame %llu)\n",
                    static_cast<unsigned long long>(r.frame()), result,
                    static_cast<unsigned long long>(run.frames));
    else
        std::printf("it ended %s at frame %llu with state %s (recorded: %s at frame %llu with state %s)\n",
                    v.wonAsRecorded ? result : (run.won() ? "lost" : "won"),
                    static_cast<unsigned long long>(v.endFrame), v.endHash.c_str(), result,
                    static_cast<unsigned long long>(run.frames), run.endHash.c_str());
    return 1;
}

} // namespace skylift
