// SPDX-License-Identifier: MIT
#include "aircraft/controllers/game_controller.h"

#include "aircraft/controllers/follow_target_camera.h"
#include "aircraft/radar/radar_system.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace Aerokit::Controllers {

// Spawns the player and connects it to whatever follows it. awake() takes the world's slot, fills
// empty references and creates the first player; CreateNewPlayer() passes the copy to SetPlayer(),
// which links input, HUD, camera and radar. The player's destroy action leads to DestroyPlayer(),
// which unlinks the followers and schedules the next CreateNewPlayer().
GameController*& GameController::runtime(sky::World& world) {
    return world.slot<GameController>();
}

namespace {
// Gives null for an empty reference or a behaviour that is no IPlayerGhost, and callers then skip
// the radar.
IPlayerGhost* ghost(sky::Behaviour* b) {
    return dynamic_cast<IPlayerGhost*>(b);
}
} // namespace

void GameController::awake() {
    runtime(world()) = this;
    sky::Engine& e = engine();
    // References set in the scene win over the search. All must be filled before
    // CreateNewPlayer(), since SetPlayer() links only what it finds there.
    if (!UiGameController) UiGameController = e.findBehaviour<::Aerokit::Controllers::UIGameController>();
    if (!InputController) InputController = e.findBehaviour<::Aerokit::InputModel::InputController>();
    if (!FollowTargetCamera) FollowTargetCamera = e.findBehaviour<::FollowTargetCamera>();
    if (!RadarSystem) RadarSystem = e.findBehaviour<::Aerokit::Radar::RadarSystem>();
    if (!PlayerInstancePosition) PlayerInstancePosition = &sceneObject();
    if (!FollowTargetCamera) e.log().warning("GameController: no FollowTargetCamera in the scene");
    CreateNewPlayer();
}

void GameController::onDestroy() {
    // The slot is cleared only if it still points here, so a controller that took it later keeps
    // it.
    if (runtime(world()) == this) runtime(world()) = nullptr;
    if (playerController) playerController->OnDestroyAction.remove(this);
}

// The scene object is preferred to the template file. With neither, an error is logged and no
// further attempt is scheduled.
void GameController::CreateNewPlayer() {
    sky::SceneObject* proto = PlayerPrefab.get();
    if (!proto && !PlayerTemplate.empty()) proto = engine().templates().load(PlayerTemplate);
    if (!proto) {
        engine().log().error("GameController: no player template to create the player from");
        return;
    }
    sky::Transform& at = PlayerInstancePosition ? PlayerInstancePosition->transform() : transform();
    sky::SceneObject& copy = engine().instantiate(*proto, at.position(), at.rotation());
    // The prototype is usually kept inactive, so the copy is switched on explicitly.
    copy.setActive(true);
    PlayerController* player = copy.getBehaviour<PlayerController>();
    if (!player) engine().log().error("GameController: the player template has no PlayerController");
    SetPlayer(player);
}

void GameController::SetPlayer(PlayerController* player) {
    if (!player) return;
    playerController = player;
    // The player can outlive this controller; the life token then turns the handler into a no-op.
    // `this` is the key that remove() uses later.
    player->OnDestroyAction.add(this, [this, life = lifeToken()](AdventureBehaviour& p) {
        if (life->alive) DestroyPlayer(p);
    });
    player->InputController = InputController;
    if (UiGameController) UiGameController->SetPlayer(player);
    if (FollowTargetCamera) FollowTargetCamera->Target = &player->sceneObject();
    if (IPlayerGhost* radar = ghost(RadarSystem.get())) radar->SetPlayer(player);
    OnAddPlayer(*player);
}

void GameController::DestroyPlayer(AdventureBehaviour& player) {
    player.OnDestroyAction.remove(this);
    PlayerController* current = playerController.get();
    if (UiGameController) UiGameController->DeletePlayer(current);
    if (FollowTargetCamera) FollowTargetCamera->Target.reset();
    if (IPlayerGhost* radar = ghost(RadarSystem.get())) radar->DeletePlayer(current);
    if (current) OnDestroyPlayer(*current);
    // The method is named by a string, which has to match the operation registered below.
    invoke("CreateNewPlayer", kRespawnDelay);
}

SKY_CLASS_NAMED(GameController, "GameController", r) {
    using G = GameController;
    r.field("PlayerPrefab", &G::PlayerPrefab);
    r.field("PlayerTemplate", &G::PlayerTemplate);
    r.field("PlayerInstancePosition", &G::PlayerInstancePosition);
    r.field("UiGameController", &G::UiGameController);
    r.field("InputController", &G::InputController);
    r.field("FollowTargetCamera", &G::FollowTargetCamera);
    r.field("RadarSystem", &G::RadarSystem);
    r.op("CreateNewPlayer", &G::CreateNewPlayer);
}

} // namespace Aerokit::Controllers
