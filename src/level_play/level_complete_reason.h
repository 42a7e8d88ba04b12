#pragma once
// The level-complete screen's line that says how the level was won: everyone rescued, a
// landing on the pad, the last of the landings, or the finish gate. Written each time the
// screen shows.
#include <string>

#include "platform/scene/behaviour.h"

namespace skylift {

class LevelCompleteReason : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> label; // a text; this object itself when empty
    std::string deliveries = "Everyone is safe.";
    std::string landing = "A clean landing on the pad.";
    std::string landings = "All three landings made.";
    std::string finish = "Through the finish gate: the pass is behind you.";
    std::string other = "The task is done.";

    void onEnable() override;
    // The line for the level as it stands now.
    std::string reason() const;
};

} // namespace skylift
