// SPDX-License-Identifier: MIT
#include "aircraft/controllers/ui_game_controller.h"

#include "aircraft/controllers/player_controller.h"
#include "aircraft/weapons/alarm/weapon_alarm.h"
#include "aircraft/weapons/player_damage_manager.h"
#include "aircraft/weapons/weapon_controller.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/ui/object_text.h"
#include "platform/ui/ui_image.h"

namespace Aerokit::Controllers {

// Keeps the on-screen readouts in step with the current player. SetPlayer finds the weapon, alarm
// and damage components under the player's object and subscribes to them. Their events then update
// the weapon icon, health and alarms, while update() polls the reload bar and the ammunition
// count. Subscriptions are keyed by this object, and unsubscribe() must run before the references
// are replaced, or the old player's events would keep arriving.
UIGameController*& UIGameController::runtime(sky::World& world) {
    return world.slot<UIGameController>();
}

// The icon list has its own order, so a weapon type cannot index it directly: type 3 uses entry 1
// and type 0 uses entry 5. An unknown type gives -1, on which OnChangeCurrentWeapon keeps the
// previous picture.
int weaponIconIndex(int weaponType) {
    switch (weaponType) {
    case 0:
        return 5; // Standard
    case 1:
        return 0; // WeaponMinigun
    case 2:
        return 2; // WeaponMortar
    case 3:
        return 1; // WeaponMiniRocket
    case 4:
        return 3; // WeaponRocket
    case 5:
        return 4; // WeaponBomb
    default:
        return -1;
    }
}

namespace {
// Accepts null and objects without an image, so readouts that are not linked are skipped.
void setFill(sky::SceneObject* o, float f) {
    if (!o) return;
    if (auto* img = o->getBehaviour<sky::UiImage>()) img->setFillAmount(f);
}
// Compares first, so a repeated alarm state causes no second setActive call.
void show(sky::SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
} // namespace

void UIGameController::awake() {
    runtime(world()) = this;
}
void UIGameController::start() {
    ShowInfoPanel(false);
}
void UIGameController::onDestroy() {
    // A newer HUD may have taken the slot already, so only its current holder clears it.
    if (runtime(world()) == this) runtime(world()) = nullptr;
    unsubscribe();
}

void UIGameController::SetPlayer(PlayerController* player) {
    if (PlayerUI) PlayerUI->setActive(true);
    if (!player) return;
    sky::SceneObject& root = player->sceneObject();
    sky::Engine& e = engine();
    // Works on the old references, so it has to come before the lookups below overwrite them.
    unsubscribe();
    WeaponController = root.getBehaviourInChildren<::Aerokit::Weapons::WeaponController>(true);
    WeaponAlarm = root.getBehaviourInChildren<::Aerokit::Weapons::Alarm::WeaponAlarm>(true);
    PlayerDamageManager = root.getBehaviourInChildren<::Aerokit::Weapons::PlayerDamageManager>(true);
    if (WeaponController) {
        WeaponController->OnChangeCurrentWeapon.add(this, [this] { OnChangeCurrentWeapon(); });
        // A controller that already made its start-up switch would not tell us again.
        if (WeaponController->GetCurrentWeapon()) OnChangeCurrentWeapon();
    } else {
        e.log().warning("UIGameController:  WeaponController not found");
    }
    if (PlayerDamageManager) {
        PlayerDamageManager->OnHPChanged.add(this, [this](float p) { PlayerHPChanged(p); });
        // The first health text is written here, since the subscription above only brings later
        // changes.
        sky::setObjectText(HpValueText.get(), std::to_string(PlayerDamageManager->HP));
        setFill(HpIcon.get(), 1);
    } else {
        e.log().warning("UIGameController:  PlayerDamageManager not found");
    }
    // The alarms come last because a missing WeaponAlarm leaves the method; weapon and health are
    // already wired by then.
    if (!WeaponAlarm) {
        e.log().warning("UIGameController: WeaponAlarm not found");
        return;
    }
    WeaponAlarm->OnRadarAlarm.add(this, [this](bool b) { SetRadarAlarm(b); });
    WeaponAlarm->OnRocketAlarm.add(this, [this](bool b) { SetRocketAlarm(b); });
    // Both alarms start hidden until an event raises them, whatever a previous player left on
    // screen.
    show(RocketAlarm.get(), false);
    show(EnemyRadarAlarm.get(), false);
}

// Can run twice for the same player, from DeletePlayer and again from the next SetPlayer, because
// the references stay set. Each is checked since a player may lack the component.
void UIGameController::unsubscribe() {
    if (PlayerDamageManager) PlayerDamageManager->OnHPChanged.remove(this);
    if (WeaponController) WeaponController->OnChangeCurrentWeapon.remove(this);
    if (WeaponAlarm) {
        WeaponAlarm->OnRadarAlarm.remove(this);
        WeaponAlarm->OnRocketAlarm.remove(this);
    }
}

void UIGameController::DeletePlayer(PlayerController*) {
    if (PlayerUI) PlayerUI->setActive(false);
    show(RocketAlarm.get(), false);
    show(EnemyRadarAlarm.get(), false);
    unsubscribe();
}

void UIGameController::PlayerHPChanged(float percent) {
    if (!PlayerDamageManager) return;
    sky::setObjectText(HpValueText.get(), std::to_string(PlayerDamageManager->HP));
    // The bar takes percent unscaled, and SetPlayer's full bar is 1, so 0.25 shows a quarter.
    setFill(HpIcon.get(), percent);
}

void UIGameController::OnChangeCurrentWeapon() {
    if (!WeaponController) return;
    ::Aerokit::Weapons::WeaponLauncher* w = WeaponController->GetCurrentWeapon();
    if (!w) return;
    int i = weaponIconIndex(static_cast<int>(w->WeaponType));
    // A type without an icon, or a list too short for the index, leaves the old picture; the
    // ammunition text below is still updated.
    if (i >= 0 && static_cast<size_t>(i) < WeaponIcons.size() && WeaponIcon)
        if (auto* s = WeaponIcon->getBehaviour<sky::Sprite>())
            s->setSprite(WeaponIcons[static_cast<size_t>(i)]);
    // Recording the counts here keeps update() from writing the same text again on the next frame.
    shownAmmo_ = w->Ammo;
    shownAmmoMax_ = w->AmmoMax;
    sky::setObjectText(BulletCount.get(), std::to_string(w->Ammo) + "/" + std::to_string(w->AmmoMax));
}

void UIGameController::update() {
    if (!WeaponController) return;
    if (::Aerokit::Weapons::WeaponLauncher* w = WeaponController->GetCurrentWeapon()) {
        // The bar runs opposite to ReloadingProcess: a value of 0.25 fills it to 0.75.
        setFill(ReloadProcess.get(), 1 - w->ReloadingProcess);
        // A magazine that only counted on a switch would read full while it empties: the
        // text follows every shot and refill, written only when the count changed.
        if (w->Ammo != shownAmmo_ || w->AmmoMax != shownAmmoMax_) {
            shownAmmo_ = w->Ammo;
            shownAmmoMax_ = w->AmmoMax;
            sky::setObjectText(BulletCount.get(), std::to_string(w->Ammo) + "/" + std::to_string(w->AmmoMax));
        }
    }
}

void UIGameController::SetRadarAlarm(bool isActivate) {
    show(EnemyRadarAlarm.get(), isActivate);
}
void UIGameController::SetRocketAlarm(bool isActivate) {
    show(RocketAlarm.get(), isActivate);
}

void UIGameController::SwitchUpWeapon() {
    if (WeaponController) WeaponController->SwitchWeaponUp();
}

// Works inversely on EngineForceView: true hides that object, and start() passes false so that it
// begins visible.
void UIGameController::ShowInfoPanel(bool isShow) {
    if (EngineForceView) EngineForceView->setActive(!isShow);
}

SKY_CLASS_NAMED(UIGameController, "UIGameController", r) {
    using U = UIGameController;
    r.field("PlayerUI", &U::PlayerUI);
    r.field("UpDragView", &U::UpDragView);
    r.field("HeigthUpView", &U::HeigthUpView);
    r.field("HeigthView", &U::HeigthView);
    r.field("EngineForceView", &U::EngineForceView);
    r.field("WeaponController", &U::WeaponController);
    r.field("WeaponIcon", &U::WeaponIcon);
    r.field("BulletCount", &U::BulletCount);
    r.field("ReloadProcess", &U::ReloadProcess);
    r.field("WeaponIcons", &U::WeaponIcons);
    r.field("WeaponAlarm", &U::WeaponAlarm);
    r.field("EnemyRadarAlarm", &U::EnemyRadarAlarm);
    r.field("RocketAlarm", &U::RocketAlarm);
    r.field("PlayerDamageManager", &U::PlayerDamageManager);
    r.field("HpValueText", &U::HpValueText);
    r.field("HpIcon", &U::HpIcon);
    r.op("ShowInfoPanel", &U::ShowInfoPanel);
    r.op("ShowInfo", &U::ShowInfo);
    r.op("HideInfo", &U::HideInfo);
    r.op("RestartGame", &U::RestartGame);
    r.op("SwitchUpWeapon", &U::SwitchUpWeapon);
    r.op("SetRadarAlarm", &U::SetRadarAlarm);
    r.op("SetRocketAlarm", &U::SetRocketAlarm);
    r.op("OnChangeCurrentWeapon", &U::OnChangeCurrentWeapon);
}

} // namespace Aerokit::Controllers
