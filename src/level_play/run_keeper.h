// SPDX-License-Identifier: MIT
#pragma once
// The player's recorded runs: every level run ends as the last run (a bug report is that
// file), and a win that beats the level's best run so far becomes the new best. They live
// in the data folder beside the saves, in "runs/": "last.skyrun" and "level-N-best.skyrun".
// With saves in memory they stay in memory too.
#include <optional>
#include <string>

#include "platform/replay/run_file.h"

namespace sky {
class Engine;
class Translator;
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
    // How the run just finished compared with the best before it: seconds it was faster
    // (negative: slower); empty when there was no best to beat or the run was lost.
    static std::optional<float> lastGain(sky::Engine& e);
    // "1.8 s faster than your best", "0.4 s slower than your best", "as fast as your best",
    // in the language of `tr`.
    static std::string gainText(const sky::Translator& tr, float gain);
    // The run just finished, as recorded (for "Watch replay").
    static const sky::RunFile* lastRun(sky::Engine& e);
};

} // namespace skylift
