// SPDX-License-Identifier: MIT
#pragma once
// The end screens' line of figures: the time left on the clock, the health left, and the
// level's best (LevelBest: the most time ever left at a win). A win that beat it says so.
// Written each time the screen shows.
#include <string>

#include "platform/scene/behaviour.h"

namespace sky {
class Translator;
}

namespace skylift {

class ResultLine : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> label; // a text; this object itself when empty

    void onEnable() override;

    // "1:23" for 83.4 seconds; whole seconds, rounded down.
    static std::string clock(float seconds);
    // The line for a level ended with `timeLeft` seconds and `health` (0..1) left, whose
    // best was `best` seconds (0: none yet); `newBest` when this end set it. In the
    // language of `tr`.
    static std::string line(const sky::Translator& tr, float timeLeft, float health, int best, bool newBest);
};

} // namespace skylift
