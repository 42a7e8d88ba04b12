#pragma once
// The state of the running level that every behaviour of the play scene consults.
// A plain object, created on first use and alive for the whole app run: the rate-prompt
// counter carries over from level to level, the level flags are reset by each setup.
namespace skylift {

class GameManager {
public:
    static GameManager& Instance();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    bool pause = false;
    bool game_over = false;
    bool level_completed = false;
    int totalPickUps = 0;
    int rings_collected = 0;
    int rateUsCount = 0;
    bool pressed = false;

private:
    GameManager() = default;
};

}  // namespace skylift
