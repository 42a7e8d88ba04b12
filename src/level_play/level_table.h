// SPDX-License-Identifier: MIT
#pragma once
// Where each level starts, what it asks for, how long it may take and the rules that set it
// apart. The rows come from tools/levels.json through tools/gen_level_table.py
// (level_rows.h); no level number stands in the game's code.
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace skylift {

// The parts a level's HUD shows beyond the pick-up counter, the clock and the health: the
// combat kit's panels where something shoots, and what is left of the level's own task.
namespace level_hud {
constexpr unsigned Combat = 1u;  // weapon panel, radar, crosshair, fire and switch buttons, weapon keys
constexpr unsigned Rings = 2u;   // rings left to fly through
constexpr unsigned Ledges = 4u;  // landings left
constexpr unsigned Turrets = 8u; // enemy turrets still standing
} // namespace level_hud

struct LevelRow {
    sky::Vec3 position;
    float yaw;
    int pickUps;
    float seconds;
    // Landings on the level's pads that win it (the earlier ones hand the controls back);
    // 0: a landing does not end the level.
    int landingsToWin;
    bool pauseMarker;      // the pause button shows its "Ind" marker from the start
    const char* endScreen; // the child of "UICamera" a win shows
    unsigned hud = 0;      // level_hud bits

    bool shows(unsigned part) const { return (hud & part) != 0; }
};

constexpr int kLevelCount = 10;

// Row of a 1-based level; none outside 1..10.
std::optional<LevelRow> levelRow(int level);

} // namespace skylift

namespace sky {
class Log;
class Prefs;
} // namespace sky
namespace skylift {
// A saved level key ("levelConditions", "Level") read now. A fresh install has never
// written them; until level selection does, 0 stands for level 1 (nothing is written).
int savedLevel(sky::Prefs& prefs, std::string_view key);

// The level the play scene plays, from "levelConditions", read when the play scene sets
// a level up: a value outside 1..10 (a damaged or hand-edited save) becomes level 1, is
// written back so that "Next" and "Replay" go on from a real level, and the log says so.
// An unwritten key (0) plays level 1 as it is.
int levelToPlay(sky::Prefs& prefs, sky::Log& log);
} // namespace skylift
