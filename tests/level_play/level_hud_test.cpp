// SPDX-License-Identifier: MIT
// The real play scene shows the combat kit's panels only in the levels where something
// shoots: the weapon panel and radar, the crosshair, the fire and switch buttons and the
// weapon keys; the rescue levels keep the counter, the clock and the health alone.
#include "play_fixture.h"

#include "aircraft/weapons/weapon_controller.h"
#include "aircraft/weapons/weapon_launcher.h"
#include "level_play/level_table.h"
#include "platform/ui/button.h"

namespace skylift::testing {
namespace {

struct LevelHud : PlayFixture, ::testing::WithParamInterface<int> {};

const char* const kCombatPanels[] = {
    "UICamera/heliUI/CombatHUD",
    "UICamera/heliUI/MobileControls/FireButton",
    "UICamera/heliUI/MobileControls/SwitchWeapon",
    "UICamera/heliUI/KeyboardHelp/CombatKeys",
};

TEST_P(LevelHud, CombatPanelsShowOnlyWhereTheLevelFights) {
    const int level = GetParam();
    const bool fights = levelRow(level)->shows(level_hud::Combat);
    engine.prefs().setInt("Tutorial", 1);
    engine.prefs().setInt("levelConditions", level);
    ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
    run(0.5f); // the task screen slid in
    obj("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
    run(0.5f);
    ASSERT_TRUE(active("UICamera/heliUI")) << "the flight HUD is up";
    for (const char* path : kCombatPanels) {
        ASSERT_NE(obj(path), nullptr) << path;
        EXPECT_EQ(obj(path)->activeSelf(), fights) << path;
    }
    EXPECT_EQ(active("UICamera/heliUI/CombatHUD/Panel"), fights) << "the magazine and reload bar";
    auto* weapons = obj("Helicopter/Weapons")->getBehaviour<Aerokit::Weapons::WeaponController>();
    ASSERT_NE(weapons, nullptr);
    for (const auto& w : weapons->Weapons) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->ShowCrosshair, fights) << "the aim mark";
    }
    EXPECT_TRUE(active("UICamera/heliUI/KeyboardHelp")) << "the flight keys stay";
}

// Two rescue levels, the police's gunners and the enemy base.
INSTANTIATE_TEST_SUITE_P(Levels, LevelHud, ::testing::Values(1, 4, 6, 10),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });

} // namespace
} // namespace skylift::testing
