#pragma once
#include "aircraft/controllers/i_player_ghost.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::Controllers {

// The combat HUD: here the part the flight needs (the player group and the telemetry
// texts); the weapon, health and alarm displays join it with the combat kit.
class UIGameController : public sky::Behaviour, public IPlayerGhost {
public:
    // The last HUD that woke; cleared when it is destroyed.
    static UIGameController* runtime;

    sky::Ref<sky::SceneObject> PlayerUI;
    sky::Ref<sky::SceneObject> UpDragView;
    sky::Ref<sky::SceneObject> HeigthUpView;
    sky::Ref<sky::SceneObject> HeigthView;
    sky::Ref<sky::SceneObject> EngineForceView;

    void SetPlayer(PlayerController* player) override;
    void DeletePlayer(PlayerController* player) override;
    void ShowInfoPanel(bool isShow);
    void ShowInfo() { ShowInfoPanel(true); }
    void HideInfo() { ShowInfoPanel(false); }
    void RestartGame() {}

    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace Aerokit::Controllers
