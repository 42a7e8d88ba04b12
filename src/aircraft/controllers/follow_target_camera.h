// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/controllers/i_player_ghost.h"
#include "platform/scene/behaviour.h"

// Keeps the camera rig on the player's position and heading, level with the horizon.
class FollowTargetCamera : public sky::Behaviour, public Aerokit::Controllers::IPlayerGhost {
  public:
    sky::Ref<sky::SceneObject> Target;
    float PositionFolowForce = 5;
    float RotationFolowForce = 5;
    float SnapDistance = 0; // farther than this the rig jumps to the target; 0: never

    void SetPlayer(Aerokit::Controllers::PlayerController* player) override;
    void DeletePlayer(Aerokit::Controllers::PlayerController* player) override;

    void fixedUpdate() override;
};
