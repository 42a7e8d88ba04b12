// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "aircraft/controllers/player_controller.h"
#include "aircraft/controllers/ui_game_controller.h"
#include "aircraft/multicast.h"

class FollowTargetCamera;

namespace Aerokit::Controllers {

// The player spawner: one player at a time, replaced three seconds after it dies.
class GameController : public sky::Behaviour {
  public:
    static constexpr float kRespawnDelay = 3;
    // One slot per world.
    static GameController*& runtime(sky::World& world);

    // The player template: an object of the scene (usually kept inactive), or, when
    // that is empty, the template file named by PlayerTemplate.
    sky::Ref<sky::SceneObject> PlayerPrefab;
    std::string PlayerTemplate;
    sky::Ref<sky::SceneObject> PlayerInstancePosition;
    sky::Ref<PlayerController> playerController;
    Multicast<PlayerController&> OnAddPlayer;
    Multicast<PlayerController&> OnDestroyPlayer;
    sky::Ref<::Aerokit::Controllers::UIGameController> UiGameController;
    sky::Ref<::Aerokit::InputModel::InputController> InputController;
    sky::Ref<::FollowTargetCamera> FollowTargetCamera;
    // The radar display (any follower that implements IPlayerGhost).
    sky::Ref<sky::Behaviour> RadarSystem;

    void CreateNewPlayer();
    void SetPlayer(PlayerController* player);
    void DestroyPlayer(AdventureBehaviour& player);

    void awake() override;
    void onDestroy() override;
};

} // namespace Aerokit::Controllers
