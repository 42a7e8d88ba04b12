// SPDX-License-Identifier: MIT
#pragma once
// The game-over screen's line that says why the level was lost: into the water, into an
// obstacle, into the traffic, or out of health; and the screen's icon shows the same
// cause. Written each time the screen shows.
#include <string>

#include "platform/scene/behaviour.h"
#include "platform/ui/translator.h"

namespace skylift {

class GameOverReason : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> label; // a text; this object itself when empty
    std::string water = sky::N_("The helicopter went down in the water.");
    std::string obstacle = sky::N_("The helicopter crashed into an obstacle.");
    std::string traffic = sky::N_("The helicopter crashed into the traffic.");
    std::string health = sky::N_("The helicopter was shot down: no health left.");
    std::string other = sky::N_("The helicopter is lost.");
    sky::Ref<sky::SceneObject> icon; // a sprite; left alone when empty
    std::string waterIcon = "water";
    std::string obstacleIcon = "barrier";
    std::string trafficIcon = "car";
    std::string healthIcon = "fire";
    std::string otherIcon = "heart";

    void onEnable() override;
    enum class Cause { Water, Obstacle, Traffic, Health, Other };
    Cause cause() const;
    // The line and the icon for the level as it stands now.
    std::string reason() const;
    const std::string& iconName() const;
};

} // namespace skylift
