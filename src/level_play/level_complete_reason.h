// SPDX-License-Identifier: MIT
#pragma once
// The level-complete screen's line that says how the level was won: everyone rescued, a
// landing on the pad, the last of the landings, or the finish gate. Written each time the
// screen shows; the label shows it in the player's language.
#include <string>

#include "platform/scene/behaviour.h"
#include "platform/ui/translator.h"

namespace skylift {

class LevelCompleteReason : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> label; // a text; this object itself when empty
    std::string deliveries = sky::N_("Everyone is safe.");
    std::string landing = sky::N_("A clean landing on the pad.");
    std::string landings = sky::N_("All three landings made.");
    std::string finish = sky::N_("Through the finish gate: the pass is behind you.");
    std::string other = sky::N_("The task is done.");

    void onEnable() override;
    // The line for the level as it stands now.
    std::string reason() const;
};

} // namespace skylift
