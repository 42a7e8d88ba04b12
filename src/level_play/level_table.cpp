// SPDX-License-Identifier: MIT
#include "level_play/level_table.h"

#include <string>

#include "level_play/level_rows.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace skylift {

// Looks up level rows and reads saved level numbers, both counted from 1. The range check comes
// before the table access, so level 10 reads the entry at index 9 and level 0 has no row.
std::optional<LevelRow> levelRow(int level) {
    if (level < 1 || level > kLevelCount) return std::nullopt;
    return level_rows::kRows[level - 1];
}

int savedLevel(sky::Prefs& prefs, std::string_view key) {
    // Only 0 is replaced; other values outside the range are returned unchanged, unlike in
    // levelToPlay.
    int v = prefs.getInt(key);
    return v == 0 ? 1 : v;
}

int levelToPlay(sky::Prefs& prefs, sky::Log& log) {
    const int v = prefs.getInt("levelConditions");
    if (v >= 1 && v <= kLevelCount) return v;
    // 0 is a fresh install's unwritten key, which level selection will write.
    if (v == 0) return 1;
    // A saved 37, for example, is logged and overwritten with 1, so the next read finds a real
    // level.
    log.warning("levelConditions " + std::to_string(v) + " is not a level; playing level 1");
    prefs.setInt("levelConditions", 1);
    return 1;
}

} // namespace skylift
