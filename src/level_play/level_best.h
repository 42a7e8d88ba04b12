// SPDX-License-Identifier: MIT
#pragma once
// A level's best win: the most time ever left on the clock at a win of it, in whole
// seconds, kept in the saved key "BestTime" and the level's number ("BestTime3"). It is
// the one best the game shows (the level selection, the task screen and its stars, the end
// screens with how this win compares), and the recorded run of the win that set it is the
// level's best run, the one the ghost flies.
#include <optional>
#include <string>

namespace sky {
class Engine;
class Prefs;
struct RunFile;
class Translator;
} // namespace sky

namespace skylift {

class LevelBest {
  public:
    struct Win {
        int level = 0;
        int timeLeft = 0; // whole seconds
        int before = 0;   // the best before it; 0: none
        bool isNew() const { return timeLeft > before; }
    };

    static std::string key(int level);
    static int get(const sky::Prefs& prefs, int level); // seconds; 0 when never won
    // A win just ended with `timeLeft` on the clock: keeps it when it beats the best, and
    // `run` (its recording, if any) as the level's best run when it does, or when there is
    // none that this game can read.
    static Win record(sky::Engine& e, int level, float timeLeft, const sky::RunFile* run);
    // The win last recorded by this engine, until `forget`.
    static std::optional<Win> last(const sky::Engine& e);
    static void forget(const sky::Engine& e);
    // "Best 1:40"; empty when never won.
    static std::string shortText(const sky::Translator& tr, int best);
    // How a win compares with the best before it: "12 s more time left than your best",
    // "3 s less time left than your best", "as much time left as your best", or that it
    // is the first win.
    static std::string gainText(const sky::Translator& tr, const Win& w);
};

} // namespace skylift
