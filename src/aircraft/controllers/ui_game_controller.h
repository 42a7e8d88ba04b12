// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "aircraft/controllers/i_player_ghost.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {
class WeaponController;
class PlayerDamageManager;
namespace Alarm {
class WeaponAlarm;
}
} // namespace Aerokit::Weapons

namespace Aerokit::Controllers {

// The combat HUD: the player group, the telemetry texts, the current weapon's icon,
// magazine and reload bar, the health readout and the two threat alarms.
class UIGameController : public sky::Behaviour, public IPlayerGhost {
  public:
    // The last HUD that woke; cleared when it is destroyed.
    // One slot per world.
    static UIGameController*& runtime(sky::World& world);

    sky::Ref<sky::SceneObject> PlayerUI;
    sky::Ref<sky::SceneObject> UpDragView;
    sky::Ref<sky::SceneObject> HeigthUpView;
    sky::Ref<sky::SceneObject> HeigthView;
    sky::Ref<sky::SceneObject> EngineForceView;

    sky::Ref<::Aerokit::Weapons::WeaponController> WeaponController;
    sky::Ref<sky::SceneObject> WeaponIcon;
    sky::Ref<sky::SceneObject> BulletCount;
    sky::Ref<sky::SceneObject> ReloadProcess;
    std::vector<std::string> WeaponIcons;
    sky::Ref<::Aerokit::Weapons::Alarm::WeaponAlarm> WeaponAlarm;
    sky::Ref<sky::SceneObject> EnemyRadarAlarm;
    sky::Ref<sky::SceneObject> RocketAlarm;
    sky::Ref<::Aerokit::Weapons::PlayerDamageManager> PlayerDamageManager;
    sky::Ref<sky::SceneObject> HpValueText;
    sky::Ref<sky::SceneObject> HpIcon;

    void SetPlayer(PlayerController* player) override;
    void DeletePlayer(PlayerController* player) override;
    void PlayerHPChanged(float percent);
    void OnChangeCurrentWeapon();
    void SetRadarAlarm(bool isActivate);
    void SetRocketAlarm(bool isActivate);
    void SwitchUpWeapon();
    void ShowInfoPanel(bool isShow);
    void ShowInfo() { ShowInfoPanel(true); }
    void HideInfo() { ShowInfoPanel(false); }
    void RestartGame() {}

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    void unsubscribe();
    int shownAmmo_ = -1, shownAmmoMax_ = -1; // what the magazine text says
};

// The entry of WeaponIcons that shows a weapon type, or -1 for none.
int weaponIconIndex(int weaponType);

} // namespace Aerokit::Controllers
