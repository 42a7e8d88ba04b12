// SPDX-License-Identifier: MIT
#pragma once
// Joins the play scene's craft to the combat kit: the combat HUD and the radar follow it,
// its weapons, its flight keys and the enemy turrets work only while the level runs (not
// before the start, nor while paused or held by an offer, nor after the end), and the second fire
// button fires the rockets (the first fires the minigun) on the keyboard, mouse and
// gamepad; in the touch mode the on-screen fire button fires the selected weapon. The
// combat kit's panels (`panels`) show only in the levels whose row says they fight: a
// rescue level has nothing to shoot at, and a magazine and a radar there only crowd it.
#include <vector>

#include "platform/scene/behaviour.h"

namespace Aerokit::Controllers {
class UIGameController;
class HelicopterPlayerController;
} // namespace Aerokit::Controllers
namespace Aerokit::Radar {
class RadarSystem;
}
namespace Aerokit::Weapons {
class WeaponController;
}
namespace Aerokit::Weapons::AI {
class AILook;
}

namespace skylift {

class CraftCombat : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> craft;
    sky::Ref<Aerokit::Controllers::UIGameController> hud;
    sky::Ref<Aerokit::Radar::RadarSystem> radar;
    sky::Ref<Aerokit::Weapons::WeaponController> weapons;
    std::vector<sky::Ref<sky::SceneObject>> panels; // the combat HUD's parts, shown where the level fights
    int gunWeapon = 0;
    int rocketWeapon = 1;
    bool armed = false;  // the level runs: weapons, flight keys and turrets are live
    int turretsLeft = 0; // enemy turrets still standing, for the level's HUD and scripts
    int panelsFor = 0;   // the level the panels were last set for (0: not yet)

    void start() override;
    void update() override;
    void fixedUpdate() override;
    static bool levelRunning(sky::World& world);

  private:
    void arm(bool on);
    void showPanels();
    // The level's turrets, inactive ones included, looked up once: they are scene content,
    // and counting them must not walk the whole scene.
    const std::vector<sky::Ref<Aerokit::Weapons::AI::AILook>>& looks();
    std::vector<sky::Ref<Aerokit::Weapons::AI::AILook>> looks_;
    bool looked_ = false;
    sky::Ref<Aerokit::Controllers::HelicopterPlayerController> pilot_;
    bool rocketsHeld_ = false;
};

} // namespace skylift
