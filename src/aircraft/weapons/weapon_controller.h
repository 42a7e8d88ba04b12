// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "aircraft/multicast.h"
#include "aircraft/physics_model/action_model.h"
#include "aircraft/weapons/weapon_launcher.h"

namespace Aerokit::Weapons {

// The launchers of one vehicle, fired and switched by the input's action lists.
class WeaponController : public ::Aerokit::PhysicsModel::ActionModel {
  public:
    std::vector<std::string> TargetTag{"Enemy"};
    std::vector<sky::Ref<WeaponLauncher>> Weapons;
    // SwitchWeaponUp and SwitchWeaponDown count from this index, so it must hold the weapon in use
    // before either is called.
    int CurrentWeapon = 0;
    bool ShowCrosshair = false;
    Multicast<> OnChangeCurrentWeapon;

    void ApplyPhysicActions(const ActionList& actions) override;
    void LaunchWeapon();
    void LaunchWeapon(int index);
    void SwitchWeapon(int current);
    // Neither this nor SwitchWeaponDown wraps or clamps: at index 0, down asks SwitchWeapon for
    // -1, and up from the last launcher asks for one past the end.
    void SwitchWeaponUp() { SwitchWeapon(CurrentWeapon + 1); }
    void SwitchWeaponDown() { SwitchWeapon(CurrentWeapon - 1); }
    WeaponLauncher* GetCurrentWeapon() const;
    void ActivateCurrentWeapon(bool isActivate);

    void awake() override;
    void start() override;

  private:
    WeaponLauncher* at(int index) const;
};

} // namespace Aerokit::Weapons
