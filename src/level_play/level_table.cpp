#include "level_play/level_table.h"

namespace skylift {

namespace {
const LevelRow kRows[kLevelCount] = {
    {{580.f, 14.f, 166.f}, -90.f, 4, 180.f},
    {{25.f, 0.f, 23.f}, 78.f, 4, 240.f},
    {{848.4f, 16.7f, -88.5f}, -11.5f, 4, 360.f},
    {{262.6f, 19.8f, 489.f}, 205.f, 4, 360.f},
    {{574.4f, 0.6f, -378.7f}, 90.f, 5, 370.f},
    {{854.f, 8.f, 503.f}, -105.f, 6, 420.f},
    {{231.f, 18.9f, 512.f}, 180.f, 6, 460.f},
    {{-57.f, -8.7f, 155.f}, 180.f, 8, 400.f},
    {{-18.f, -3.9f, -158.f}, 0.f, 8, 500.f},
    {{1009.f, 13.3f, 104.f}, -90.f, 10, 600.f},
};
}  // namespace

std::optional<LevelRow> levelRow(int level) {
    if (level < 1 || level > kLevelCount) return std::nullopt;
    return kRows[level - 1];
}

}  // namespace skylift

#include <string>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace skylift {
int savedLevel(sky::Prefs& prefs, std::string_view key) {
    int v = prefs.getInt(key);
    return v == 0 ? 1 : v;
}
}  // namespace skylift

namespace skylift {
int levelToPlay(sky::Prefs& prefs, sky::Log& log) {
    const int v = prefs.getInt("levelConditions");
    if (v >= 1 && v <= kLevelCount) return v;
    // 0 is a fresh install's unwritten key, which level selection will write.
    if (v == 0) return 1;
    log.warning("levelConditions " + std::to_string(v) + " is not a level; playing level 1");
    prefs.setInt("levelConditions", 1);
    return 1;
}
}  // namespace skylift
