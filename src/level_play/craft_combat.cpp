// SPDX-License-Identifier: MIT
#include "level_play/craft_combat.h"

#include "aircraft/controllers/helicopter_player_controller.h"
#include "aircraft/controllers/ui_game_controller.h"
#include "aircraft/radar/radar_system.h"
#include "aircraft/weapons/ai/ai_look.h"
#include "aircraft/weapons/weapon_controller.h"
#include "aircraft/weapons/weapon_launcher.h"
#include "level_play/game_manager.h"
#include "level_play/level_table.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace skylift {

using Aerokit::Controllers::HelicopterPlayerController;

// The level runs: started, and neither paused (nor held by an offer), lost nor won.
bool CraftCombat::levelRunning(sky::World& world) {
    const GameManager& gm = GameManager::of(world);
    const play* p = gm.playScript;
    return p && p->levelStarted && !gm.pause && !gm.game_over && !gm.level_completed;
}

void CraftCombat::start() {
    if (const play* p = GameManager::of(world()).playScript; !craft && p) craft = p->heli;
    if (!craft) {
        engine().log().warning("CraftCombat: no craft to arm");
        return;
    }
    pilot_ = craft->getBehaviour<HelicopterPlayerController>();
    if (pilot_) {
        auto* input = pilot_->InputController.get();
        if (!input) input = Aerokit::InputModel::InputController::runtime(world());
        // Paused, held by an offer, ended or not yet started: no key flies or fires.
        if (input) input->holding = [&w = world()] { return !levelRunning(w); };
    }
    if (!weapons) weapons = craft->getBehaviourInChildren<Aerokit::Weapons::WeaponController>(true);
    if (pilot_) {
        if (hud) hud->SetPlayer(pilot_.get());
        if (radar) radar->SetPlayer(pilot_.get());
    }
    armed = true; // so that the first update disarms until the level starts
    arm(false);
}

// Acts on changes only, which makes it cheap to call every frame.
void CraftCombat::arm(bool on) {
    if (armed == on) return;
    armed = on;
    if (pilot_) {
        // The pilot reaches its weapons through this reference, so clearing it disarms the craft
        // while `weapons` keeps them for the next arming.
        if (on)
            pilot_->WeaponController = weapons.get();
        else
            pilot_->WeaponController.reset();
    }
    for (const auto& ref : looks()) {
        Aerokit::Weapons::AI::AILook* look = ref.get();
        if (!look) continue;
        // Dropped before the turret is disabled, so it does not wake later with an old target.
        if (!on && look->target()) look->target(nullptr);
        look->setEnabled(on);
    }
}

const std::vector<sky::Ref<Aerokit::Weapons::AI::AILook>>& CraftCombat::looks() {
    if (!looked_) {
        // Set even when nothing is found, so a level without turrets is not searched again.
        // Turrets added after the first call are not in the list.
        looked_ = true;
        for (auto* look : engine().findBehaviours<Aerokit::Weapons::AI::AILook>(true))
            looks_.emplace_back(look);
    }
    return looks_;
}

void CraftCombat::showPanels() {
    const play* p = GameManager::of(world()).playScript;
    // The level is known once the play behaviour has set it up; a replay sets up anew.
    if (!p || p->level == panelsFor) return;
    const auto row = levelRow(p->level);
    if (!row) return;
    panelsFor = p->level;
    const bool fights = row->shows(level_hud::Combat);
    for (const auto& o : panels)
        if (o) o->setActive(fights);
}

void CraftCombat::update() {
    showPanels();
    arm(levelRunning(world()));
    // The aim mark is drawn over everything: it shows only while the combat HUD does, so
    // the task, pause and end screens are not marked by it.
    if (weapons) {
        const bool aim = weapons->ShowCrosshair && hud && hud->sceneObject().activeInHierarchy();
        for (const auto& w : weapons->Weapons)
            if (w) w->ShowCrosshair = aim;
    }
    if (engine().time().frameCount % 30 == 0) {
        // Objects with a turret, counted once each however many it has.
        int n = 0;
        const sky::SceneObject* last = nullptr;
        for (const auto& ref : looks()) {
            const Aerokit::Weapons::AI::AILook* look = ref.get();
            if (!look) continue;
            const sky::SceneObject& o = look->sceneObject();
            if (&o != last && !o.destroyed() && o.activeInHierarchy()) ++n;
            last = &o;
        }
        turretsLeft = n;
    }
}

void CraftCombat::fixedUpdate() {
    if (!armed || !levelRunning(world()) || !weapons || !pilot_) return;
    auto* input = pilot_->InputController.get();
    if (!input) input = Aerokit::InputModel::InputController::runtime(world());
    if (input && input->isMobile) return;
    sky::Input& in = engine().input();
    if (in.getButton("Fire2")) {
        if (weapons->CurrentWeapon != rocketWeapon) {
            weapons->SwitchWeapon(rocketWeapon);
            rocketsHeld_ = true;
        }
        weapons->LaunchWeapon();
    } else if (rocketsHeld_) {
        // Back to the gun on release, so the first fire button always means the gun.
        rocketsHeld_ = false;
        if (weapons->CurrentWeapon == rocketWeapon) weapons->SwitchWeapon(gunWeapon);
    }
}

SKY_CLASS(CraftCombat, r) {
    r.field("craft", &CraftCombat::craft);
    r.field("hud", &CraftCombat::hud);
    r.field("radar", &CraftCombat::radar);
    r.field("weapons", &CraftCombat::weapons);
    r.field("panels", &CraftCombat::panels);
    r.field("gunWeapon", &CraftCombat::gunWeapon);
    r.field("rocketWeapon", &CraftCombat::rocketWeapon);
    r.field("armed", &CraftCombat::armed);
    r.field("turretsLeft", &CraftCombat::turretsLeft);
    r.field("panelsFor", &CraftCombat::panelsFor);
}

} // namespace skylift
