// SPDX-License-Identifier: MIT
#pragma once
// The player's recorded runs: every level run ends as the last run (a bug report is that
// file), and the win that set the level's best (LevelBest) is kept as its best run. They live
// in the data folder beside the saves, in "runs/": "last.skyrun" and "level-N-best.skyrun".
// With saves in memory they stay in memory too.
#include <optional>
#include <string>

#include "platform/replay/run_file.h"

namespace sky {
class Engine;
} // namespace sky

namespace skylift {

class RunKeeper {
  public:
    // Records every run of the level scene from now on and keeps what it must.
    static void install(sky::Engine& e);
    static std::string folder(const sky::Engine& e); // empty with saves in memory
    static std::string bestPath(const sky::Engine& e, int level);
    static std::string lastPath(const sky::Engine& e);
    // The level's best run, if there is one that this game can read.
    static std::optional<sky::RunFile> best(sky::Engine& e, int level);
    // Keeps `run` as its level's best run (see LevelBest, which decides).
    static void keepBest(sky::Engine& e, const sky::RunFile& run);
    // The run just finished, as recorded (for "Watch replay").
    static const sky::RunFile* lastRun(sky::Engine& e);
};

} // namespace skylift
