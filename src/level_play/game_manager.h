// SPDX-License-Identifier: MIT
#pragma once
// The level session: the state of the running level that every behaviour of the play
// scene consults, and the play behaviour that runs it. One per world, made on first use
// and kept as long as the world (an app run): the rate-prompt counter carries over from
// level to level, the level flags are reset by each setup. Behaviours reach it through
// their world (`GameManager::of(world())`), the driver by the state name "GameManager".
namespace sky {
class World;
}

namespace skylift {

class play;

class GameManager {
  public:
    static GameManager& of(sky::World& world);
    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The play behaviour of the running level; empty outside the play scene.
    play* playScript = nullptr;
    // The level being played (the play behaviour's own), 0 outside the play scene.
    int level() const;

    bool pause = false;
    bool game_over = false;
    bool level_completed = false;
    int totalPickUps = 0;
    int rings_collected = 0;
    int rateUsCount = 0;
    bool pressed = false;
    // How the level was won, for the end screen's words.
    enum class Win { None, Deliveries, Landing, Finish };
    Win wonBy = Win::None;

    // A level ends once: a lost level cannot be won afterwards, nor a won one lost (a
    // delivery in the 1.5 s between a crash and its screen would otherwise leave both
    // flags up and neither end screen). Each marks the end unless the other came first,
    // and answers whether the level now ends that way.
    bool winLevel(Win how) {
        if (!game_over && !level_completed) wonBy = how;
        if (!game_over) level_completed = true;
        return level_completed;
    }
    bool loseLevel() {
        if (!level_completed) game_over = true;
        return game_over;
    }
};

} // namespace skylift
