// SPDX-License-Identifier: MIT
#include "aircraft/weapons/weapon_controller.h"

namespace Aerokit::Weapons {

// Holds a list of launchers and passes fire and switch commands to the current one. Lookups go
// through this bounds check, which gives null for an index outside the list, so callers test the
// result instead of the index. SwitchWeapon moves the OnActive flag from the old launcher to the
// new one, and awake must fill the list before start selects the first.
WeaponLauncher* WeaponController::at(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= Weapons.size()) return nullptr;
    return Weapons[static_cast<size_t>(index)].get();
}

// A list set beforehand is kept; only an empty one is filled from the children. Either way each
// launcher receives this controller's target tags and crosshair setting.
void WeaponController::awake() {
    if (Weapons.empty()) {
        for (WeaponLauncher* l : sceneObject().getBehavioursInChildren<WeaponLauncher>(true))
            Weapons.emplace_back(l);
        if (Weapons.empty()) return;
        for (auto& w : Weapons)
            if (w) {
                w->TargetTag = TargetTag;
                w->ShowCrosshair = ShowCrosshair;
            }
        SwitchWeapon(0);
        return;
    }
    for (auto& w : Weapons)
        if (w) {
            w->TargetTag = TargetTag;
            w->ShowCrosshair = ShowCrosshair;
        }
}

void WeaponController::start() {
    if (!Weapons.empty()) SwitchWeapon(0);
}

void WeaponController::ApplyPhysicActions(const ActionList& actions) {
    // Actions run in list order, so a switch followed by a fire shoots the newly selected weapon.
    for (ActionCode c : actions) {
        switch (c) {
        case ActionCode::WeaponFire:
            LaunchWeapon();
            break;
        case ActionCode::WeaponSwitchUp:
            SwitchWeapon(CurrentWeapon + 1);
            break;
        case ActionCode::WeaponSwitchDown:
            SwitchWeapon(CurrentWeapon - 1);
            break;
        default:
            break;
        }
    }
}

void WeaponController::LaunchWeapon() {
    if (WeaponLauncher* w = at(CurrentWeapon)) w->Shoot();
}

// Takes the index as it is, without SwitchWeapon's wrapping or its change of OnActive.
void WeaponController::LaunchWeapon(int index) {
    CurrentWeapon = index;
    if (WeaponLauncher* w = at(index)) w->Shoot();
}

// Wraps at both ends: with three launchers, up from 2 gives 3 and becomes 0, and down from 0 gives
// -1 and becomes 2. The old launcher is switched off before the index changes, so with a single
// launcher it ends up on again.
void WeaponController::SwitchWeapon(int current) {
    if (WeaponLauncher* old = at(CurrentWeapon)) old->OnActive = false;
    const int n = static_cast<int>(Weapons.size());
    CurrentWeapon = current;
    if (n == 0)
        CurrentWeapon = 0;
    else if (CurrentWeapon < 0)
        CurrentWeapon = n - 1;
    else if (CurrentWeapon >= n)
        CurrentWeapon = 0;
    if (WeaponLauncher* w = at(CurrentWeapon)) w->OnActive = true;
    // Called last, so listeners already see the new index and flags; it also fires when the
    // selection stays the same.
    OnChangeCurrentWeapon();
}

WeaponLauncher* WeaponController::GetCurrentWeapon() const {
    return at(CurrentWeapon);
}

void WeaponController::ActivateCurrentWeapon(bool isActivate) {
    if (WeaponLauncher* w = at(CurrentWeapon)) w->OnActive = isActivate;
}

SKY_CLASS_NAMED(WeaponController, "WeaponController", r) {
    using C = WeaponController;
    r.field("TargetTag", &C::TargetTag);
    r.field("Weapons", &C::Weapons);
    r.field("CurrentWeapon", &C::CurrentWeapon);
    r.field("ShowCrosshair", &C::ShowCrosshair);
    // The casts pick one overload each, and the two get separate names.
    r.op("LaunchWeapon", static_cast<void (C::*)()>(&C::LaunchWeapon));
    r.op("LaunchWeaponAt", static_cast<void (C::*)(int)>(&C::LaunchWeapon));
    r.op("SwitchWeapon", &C::SwitchWeapon);
    r.op("SwitchWeaponUp", &C::SwitchWeaponUp);
    r.op("SwitchWeaponDown", &C::SwitchWeaponDown);
    r.op("ActivateCurrentWeapon", &C::ActivateCurrentWeapon);
}

} // namespace Aerokit::Weapons
