#pragma once
// The game-over screen's line that says why the level was lost: into the water, into an
// obstacle, into the traffic, or out of health. Written each time the screen shows.
#include <string>

#include "platform/scene/behaviour.h"

namespace skylift {

class GameOverReason : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> label; // a text; this object itself when empty
    std::string water = "The helicopter went down in the water.";
    std::string obstacle = "The helicopter crashed into an obstacle.";
    std::string traffic = "The helicopter crashed into the traffic.";
    std::string health = "The helicopter was shot down: no health left.";
    std::string other = "The helicopter is lost.";

    void onEnable() override;
    // The line for the level as it stands now.
    std::string reason() const;
};

} // namespace skylift
