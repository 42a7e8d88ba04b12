// SPDX-License-Identifier: MIT
#include "level_play/game_manager.h"

#include "level_play/play.h"
#include "platform/scene/named_states.h"
#include "platform/scene/world.h"

namespace skylift {

GameManager& GameManager::of(sky::World& world) {
    return world.lasting<GameManager>();
}

// Read from the play behaviour on each call, so there is no second copy of the level number to
// keep in step.
int GameManager::level() const {
    return playScript ? playScript->level : 0;
}

namespace {

// Checks the JSON type before touching the slot: a mismatch returns false and leaves the old
// value. A flag refuses 1, and a counter refuses both true and 2.0.
template <class T> bool assign(T& slot, const sky::Json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
    } else {
        if (!v.is_number_integer()) return false;
    }
    slot = v.get<T>();
    return true;
}

// The driver, tools and recorded runs read and write the game state by name; reading it
// creates it, as any first use does.
const bool registered = [] {
    // The constant exists for its initialiser, which declares the state during static
    // initialisation. Both lambdas hold the world by reference, so the returned state must not
    // outlive it.
    return sky::NamedStates::declare("GameManager", [](sky::World& w) -> sky::NamedStates::State {
        return {[&w] {
                    GameManager& g = GameManager::of(w);
                    // These keys must match the names the setter below compares; a field added to
                    // one list needs adding to the other.
                    return sky::Json{{"pause", g.pause},
                                     {"game_over", g.game_over},
                                     {"level_completed", g.level_completed},
                                     {"totalPickUps", g.totalPickUps},
                                     {"rings_collected", g.rings_collected},
                                     {"rateUsCount", g.rateUsCount},
                                     {"pressed", g.pressed}};
                },
                [&w](const std::string& field, const sky::Json& v) {
                    GameManager& g = GameManager::of(w);
                    // Writes go straight to the field, not through `winLevel` or `loseLevel`, so
                    // `wonBy` stays as it was.
                    if (field == "pause") return assign(g.pause, v);
                    if (field == "game_over") return assign(g.game_over, v);
                    if (field == "level_completed") return assign(g.level_completed, v);
                    if (field == "totalPickUps") return assign(g.totalPickUps, v);
                    if (field == "rings_collected") return assign(g.rings_collected, v);
                    if (field == "rateUsCount") return assign(g.rateUsCount, v);
                    if (field == "pressed") return assign(g.pressed, v);
                    // An unknown name gets the same answer as a value of the wrong type.
                    return false;
                }};
    });
}();

} // namespace

} // namespace skylift
