// SPDX-License-Identifier: MIT
#pragma once
// One recorded run of a scene: what it started from (game version, scene, level, the
// random generator's state,
// saved keys, the settings that differ from the defaults), the input of every frame, the
// operations a script ran past the input, the craft's path with a checksum of the scene
// every few frames, and how it ended (won or lost, after how long, with how much health,
// the scene's state hash at the end).
//
// On disk: "SKYRUN" and a format number, then length-prefixed parts. decode() checks
// everything before it answers; a damaged or foreign file gets a reason, never a crash.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sky {

struct RunSample {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    uint32_t checksum = 0;
};

struct RunAction {
    uint64_t frame = 0; // before this frame's input
    std::string line;   // as a driver script writes it: "tap PATH", "call PATH OP [ARG]"
};

struct RunFile {
    static constexpr uint32_t kFormat = 1;
    // Positions are kept to a tenth of a millimetre, turns to a millionth.
    static constexpr float kPositionStep = 1e-4f;
    static constexpr float kTurnStep = 1e-6f;

    enum class Result : uint8_t { Won = 1, Lost = 2 };

    std::string version; // the game's version that recorded it
    std::string scene;
    int level = 0;
    std::vector<uint64_t> random; // the generator's state at the start, word by word
    std::map<std::string, int> prefs;
    std::string settings = "{}"; // JSON: {"/pointer": value} for each setting off its default
    std::string states = "{}";   // JSON: the named program states that outlive a scene, by name
    float frameSeconds = 1.f / 60.f;
    // The clock at the start: time, unscaled time, fixed time, the scale, the fixed step,
    // the longest frame, the share of a physics step owed, the last frame's lengths; and
    // the frame count. Behaviours read these, and physics steps fall by them.
    std::vector<float> clock;
    int64_t frameCount = 0;
    std::vector<uint8_t> input;
    std::vector<RunAction> actions;
    uint32_t sampleEvery = 15; // frames between samples; sample k is taken after frame (k+1)*sampleEvery-1
    // Samples between scene checksums (a checksum walks the whole scene, so only every few
    // seconds): sample k has one when (k+1) % checkEvery == 0.
    uint32_t checkEvery = 16;
    std::vector<RunSample> samples;
    bool checksumAt(size_t k) const { return (k + 1) % checkEvery == 0; }
    // The same pose to the steps the file keeps.
    static bool samePose(const RunSample& a, const RunSample& b);
    Result result = Result::Lost;
    uint64_t frames = 0; // frames of input, up to the end
    // Frames counted when the level itself started (after its task screen): the game time
    // of the start is the end of frame startFrame - 1, so n frame lengths after it the
    // craft was where frame startFrame - 1 + n left it.
    uint64_t startFrame = 0;
    float seconds = 0; // the level's own time to its end
    float health = 0;  // 0..1 left at the end
    std::string endHash;

    std::string encode() const;
    // False with a reason when `bytes` is not a whole run of a known format.
    static bool decode(std::string_view bytes, RunFile& out, std::string& why);
    // Reads a file; false with a reason (missing, unreadable, damaged), which does not name it.
    static bool load(const std::string& path, RunFile& out, std::string& why);
    // Written atomically: a kill leaves the old file or the new one.
    bool save(const std::string& path, std::string& why) const;

    bool won() const { return result == Result::Won; }
    // Faster win first; the same time: more health left.
    bool betterThan(const RunFile& other) const;
};

} // namespace sky
