#pragma once
// Where each level starts, what it asks for and how long it may take.
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace skylift {

struct LevelRow {
    sky::Vec3 position;
    float yaw;
    int pickUps;
    float seconds;
};

constexpr int kLevelCount = 10;

// Row of a 1-based level; none outside 1..10.
std::optional<LevelRow> levelRow(int level);

}  // namespace skylift

namespace sky {
class Prefs;
}
namespace skylift {
// A saved level key ("levelConditions", "Level") read now. A fresh install has never
// written them; until level selection does, 0 stands for level 1 (nothing is written).
int savedLevel(sky::Prefs& prefs, std::string_view key);
}  // namespace skylift
