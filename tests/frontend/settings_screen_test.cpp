// SPDX-License-Identifier: MIT
// The settings screen's rebinding rules and what its changes leave in the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "aircraft/input_model/action_bindings.h"
#include "aircraft/input_model/controls_text.h"
#include "frontend/settings/open_settings.h"
#include "frontend/settings/settings_screen.h"
#include "platform/audio/audio.h"
#include "platform/core/setting_declaration.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"

using namespace sky;
using namespace skylift;
using nlohmann::json;

namespace {

// Action numbers of the controls page.
constexpr size_t kForward = 0, kBack = 1, kTurnLeft = 4, kTurnRight = 5, kLiftUp = 6, kFire = 12,
                 kSelect = 14, kPause = 15, kNextWeapon = 16, kMenuUp = 19, kFullScreen = 23;

json defaults() {
    return Settings::defaults()["input"]["bindings"];
}

} // namespace

TEST(ActionBindings, ATakenKeySwapsWithItsOwner) {
    struct Case {
        size_t action;
        const char* key;
        const char* wantKey; // the action's key afterwards
        int swapped;         // the action that gave the key up, or -1
        const char* swappedNow;
    } cases[] = {
        {kForward, "I", "I", -1, ""},                // a free key
        {kTurnLeft, "E", "E", int(kTurnRight), "Q"}, // Turn right had E, takes Q
        {kForward, "S", "S", int(kBack), "W"},       // Back had S, takes W
        {kForward, "w", "W", -1, ""},                // its own key, in another case: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ActionBindings b(defaults());
        ActionBindings::Swap moved;
        bool changed = b.setKey(c.action, c.key, moved);
        EXPECT_EQ(changed, std::string(c.wantKey) != "W");
        EXPECT_EQ(b.key(c.action), c.wantKey);
        EXPECT_EQ(moved.action, c.swapped);
        if (c.swapped >= 0) {
            EXPECT_EQ(moved.now, c.swappedNow);
            EXPECT_EQ(b.key(static_cast<size_t>(c.swapped)), c.swappedNow);
        }
    }
    // The alternates stay: the arrow keys still fly forward after W is replaced.
    ActionBindings b(defaults());
    ActionBindings::Swap moved;
    b.setKey(kForward, "I", moved);
    EXPECT_EQ(b.data()["Vertical"]["positive"], json::array({"I", "Up"}));
}

TEST(ActionBindings, GamepadButtonsAndActionsOfTwoBindings) {
    ActionBindings b(defaults());
    ActionBindings::Swap moved;
    EXPECT_EQ(b.padButton(kForward), "") << "the stick flies forward; no button yet";
    ASSERT_TRUE(b.setPadButton(kForward, "y", moved));
    EXPECT_EQ(moved.action, 10) << "Slow flight had y";
    EXPECT_EQ(moved.now, "") << "and Forward had no button to give back";
    EXPECT_EQ(b.data()["Slow"]["gamepadPositive"], json::array());
    // Pause / back writes both the Cancel and the Back binding.
    ASSERT_TRUE(b.setKey(kPause, "P", moved));
    EXPECT_EQ(b.data()["Cancel"]["positive"][0], "P");
    EXPECT_EQ(b.data()["Back"]["positive"][0], "P");
    EXPECT_EQ(b.key(kSelect), "Return");
}

// Second keys, and actions that count in different places: a key is taken from the
// action that counts at the same time only.
TEST(ActionBindings, SecondKeysAndWhereAKeyCounts) {
    struct Case {
        const char* what;
        size_t action, slot;
        const char* key;
        std::vector<std::string> keys; // the action's keys afterwards
        int swapped;                   // the action that gave the key up, or -1
        std::vector<std::string> swappedKeys;
    } cases[] = {
        {"a new second key", kForward, 1, "I", {"W", "I"}, -1, {}},
        {"a second key where there was none", kTurnLeft, 1, "Z", {"Q", "Z"}, -1, {}},
        {"a second key taken in flight", kLiftUp, 1, "E", {"Left Shift", "E"}, int(kTurnRight), {"Space"}},
        {"an empty slot takes a key away", kTurnLeft, 1, "E", {"Q", "E"}, int(kTurnRight), {}},
        {"a menu key from a flight key: both keep it", kMenuUp, 0, "W", {"W"}, -1, {}},
        {"a flight key from a menu key: both keep it", kFire, 0, "Keypad Enter", {"Keypad Enter"}, -1, {}},
        {"the window's keys count everywhere", kFullScreen, 0, "Up", {"Up"}, int(kForward), {"W", "F11"}},
        {"its own second key", kForward, 0, "Up", {"W", "Up"}, -1, {}},
        {"a key for the wheel's actions", kNextWeapon, 0, "V", {"V"}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActionBindings b(defaults());
        ActionBindings::Swap moved;
        b.setKey(c.action, c.key, moved, c.slot);
        EXPECT_EQ(b.keys(c.action), c.keys);
        EXPECT_EQ(moved.action, c.swapped);
        if (c.swapped >= 0) {
            EXPECT_EQ(b.keys(static_cast<size_t>(c.swapped)), c.swappedKeys);
        }
    }
    // Every action the page lists has a binding the engine knows.
    for (const BindingAction& a : bindingActions())
        for (const char* name : a.bindings)
            EXPECT_TRUE(defaults().contains(name)) << a.label << ": " << name;
}

// The help texts name the controls from the live bindings, for the device in hand.
TEST(ControlsText, NamesTheControlsOfTheBindingsAndTheDeviceInHand) {
    json rebound = defaults();
    rebound["Vertical"]["positive"] = json::array({"I", "Up"});
    rebound["Beam"]["gamepadPositive"] = json::array();
    struct Case {
        const char* what;
        const json& bindings;
        InputDevice device;
        const char* format;
        const char* says;
    } cases[] = {
        {"the defaults", defaults(), InputDevice::Keyboard, "{Forward|Back} forward, back",
         "W/S forward, back"},
        {"Forward rebound", rebound, InputDevice::Keyboard, "{Forward|Back} forward, back",
         "I/S forward, back"},
        {"a stick both ways is named once", defaults(), InputDevice::Gamepad, "{Forward|Back} fly",
         "left stick fly"},
        {"a gamepad button", defaults(), InputDevice::Gamepad, "{Lift beam} beam", "L3 beam"},
        {"no gamepad button: its key", rebound, InputDevice::Gamepad, "{Lift beam} beam", "B beam"},
        {"the mouse in hand", defaults(), InputDevice::Mouse, "{Fire} fires, {Forward} flies",
         "left click fires, W flies"},
        {"the wheel, for a keyboard without its keys", defaults(), InputDevice::Keyboard,
         "{Next weapon|Previous weapon}", "wheel up/wheel down"},
        {"a name the page does not have stays", defaults(), InputDevice::Keyboard, "{Forwards} and {",
         "{Forwards} and {"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ControlsText::fill(c.format, c.bindings, c.device), c.says);
    }
}

struct SettingsScreenTest : testing::Test {
    // The program's own folder: ctest runs the tests of this fixture side by side.
    std::string dir = testsupport::programDir() + "/skylift-settings-screen";
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        std::filesystem::remove_all(dir);
        EngineOptions o = testsupport::quietOptions();
        o.configDir = dir;
        engine = std::make_unique<Engine>(o);
        SceneObject& opener = engine->createObject("Opener");
        opener.addBehaviour<OpenSettings>().Open();
        opener.getBehaviour<OpenSettings>()->Open(); // a double press opens one screen
        engine->frame(1.f / 60);
        engine->frame(1.f / 60);
    }
    SettingsScreen& screen() { return *engine->findBehaviour<SettingsScreen>(); }
    json saved() const {
        std::ifstream in(dir + "/settings.json");
        return json::parse(in);
    }
};

TEST_F(SettingsScreenTest, ChangesApplyAtOnceAndAreSaved) {
    EXPECT_EQ(engine->findBehaviours<SettingsScreen>().size(), 1u);
    EXPECT_TRUE(engine->input().muted()) << "the game beneath hears nothing";
    screen().Less(0);
    screen().Less(0);
    EXPECT_NEAR(engine->audio().masterVolume, 0.8f, 1e-5);
    EXPECT_NEAR(saved()["audio"]["master"].get<float>(), 0.8f, 1e-5);
    for (int i = 0; i < 20; ++i)
        screen().More(0);
    EXPECT_FLOAT_EQ(engine->audio().masterVolume, 1) << "never above 1";
    screen().More(5);
    EXPECT_FLOAT_EQ(saved()["ui"]["scale"].get<float>(), 1.25f);
    screen().Toggle(12);
    EXPECT_EQ(saved()["accessibility"]["beamMode"], "hold");
    screen().Toggle(6);
    screen().Toggle(6);
    EXPECT_EQ(saved()["ui"]["touchOverlay"], "off");
    EXPECT_FALSE(std::filesystem::exists(dir + "/settings.json.tmp"));

    // A rebinding waits for the next key, takes it, and the game's input has it at once.
    screen().RebindKey(static_cast<int>(kForward));
    engine->frame(1.f / 60);
    engine->input().setKey("I", true);
    engine->frame(1.f / 60);
    EXPECT_EQ(saved()["input"]["bindings"]["Vertical"]["positive"][0], "I");
    screen().Close();
    engine->frame(1.f / 60);
    engine->frame(1.f / 60);
    EXPECT_FALSE(engine->input().muted());
    EXPECT_EQ(engine->input().getAxisRaw("Vertical"), 1) << "I, held, flies forward";

    Log log;
    log.setStderr(false);
    Settings reread(dir, log);
    EXPECT_FALSE(log.contains("settings:")) << "what the screen writes reads back clean";
}

// A setting newer than the player's file (written only once chosen) shows its default, and
// its first press turns it the other way.
TEST_F(SettingsScreenTest, ASettingTheFileLacksShowsItsDefault) {
    ASSERT_TRUE(engine->settings().value("/game/ghost").is_null()) << "not written until chosen";
    SceneObject* label = engine->find("SettingsScreen/Pages/General/Row8/Toggle/Label");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getBehaviour<TextMesh>(), nullptr);
    EXPECT_EQ(label->getBehaviour<TextMesh>()->text, "On");
    screen().Toggle(8);
    EXPECT_EQ(saved()["game"]["ghost"], false);
    EXPECT_EQ(label->getBehaviour<TextMesh>()->text, "Off");
    EXPECT_FALSE(engine->settings().get<bool>("/game/ghost"));
}

// Every action of the page is on one of the key pages, with its main key, its second key
// and its gamepad buttons shown, and each can be rebound there.
TEST_F(SettingsScreenTest, EveryBindingOfEveryActionIsShownAndRebound) {
    auto labelOf = [&](const std::string& path) {
        for (const char* page : {"Pages/Controls/", "Pages/Keys/"})
            if (Transform* t = screen().transform().find(page + path))
                if (auto* tm = t->sceneObject().getBehaviour<TextMesh>()) return tm->text;
        return std::string("(missing)");
    };
    screen().ShowPage(1);
    for (size_t i = 0; i < bindingActions().size(); ++i)
        EXPECT_NE(labelOf("Action" + std::to_string(i) + "/Key/Label"), "(missing)")
            << bindingActions()[i].label;
    EXPECT_EQ(labelOf("Action0/Key2/Label"), "Up") << "the arrow key beside W";
    EXPECT_EQ(labelOf("Action6/Key2/Label"), "Space");
    EXPECT_EQ(labelOf("Action12/Mouse"), "or left click");
    EXPECT_EQ(labelOf("Action15/Pad/Label"), "B");
    EXPECT_EQ(labelOf("Action23/Key/Label"), "F11");
    EXPECT_EQ(labelOf("Action18/Key/Label"), "Tab");
    // The second key of Forward, then the screenshot key.
    screen().RebindKey2(static_cast<int>(kForward));
    engine->frame(1.f / 60);
    engine->input().setKey("K", true);
    engine->frame(1.f / 60);
    engine->input().setKey("K", false);
    EXPECT_EQ(saved()["input"]["bindings"]["Vertical"]["positive"], json::array({"W", "K"}));
    EXPECT_EQ(labelOf("Action0/Key2/Label"), "K");
    screen().ShowPage(2);
    screen().RebindKey(24);
    engine->frame(1.f / 60);
    engine->input().setKey("P", true);
    engine->frame(1.f / 60);
    EXPECT_EQ(saved()["input"]["bindings"]["Screenshot"]["positive"], json::array({"P"}));
    EXPECT_EQ(labelOf("Action24/Key/Label"), "P");
}

namespace {

// The rows of the screen's two pages in its template: id and whether it steps (- value +).
std::vector<std::pair<int, bool>> templateRows() {
    std::ifstream in(std::string(SKYLIFT_SOURCE_ASSETS) + "/templates/SettingsScreen.json");
    json t = json::parse(in);
    std::vector<std::pair<int, bool>> rows;
    std::function<void(const json&)> walk = [&](const json& o) {
        std::string name = o.value("name", "");
        if (name.rfind("Row", 0) == 0) {
            bool steps = false;
            for (const json& c : o.value("children", json::array()))
                steps = steps || c.value("name", "") == "More";
            rows.emplace_back(std::stoi(name.substr(3)), steps);
        }
        for (const json& c : o.value("children", json::array()))
            walk(c);
    };
    walk(t);
    return rows;
}

// Declared settings whose value differs between two snapshots of the settings.
std::set<std::string> changedSettings(const json& before, const json& after) {
    std::set<std::string> out;
    for (const SettingDeclaration& d : declaredSettings()) {
        json::json_pointer p(d.pointer);
        json a = before.contains(p) ? before.at(p) : json(), b = after.contains(p) ? after.at(p) : json();
        if (a != b) out.insert(d.pointer);
    }
    return out;
}

} // namespace

// Each row of the screen works one declared setting of its kind, and whatever a player
// presses leaves a value the declaration takes: every word of a choice, every flag value,
// numbers within their range.
TEST_F(SettingsScreenTest, EachRowStaysWithinItsDeclaredSetting) {
    auto rows = templateRows();
    ASSERT_GE(rows.size(), 10u);
    for (const auto& entry : rows) {
        // Plain names, not a structured binding: clang 14 cannot capture those.
        const auto row = entry.first;
        const auto& steps = entry.second;
        SCOPED_TRACE("Row" + std::to_string(row));
        std::set<std::string> touched;
        std::set<std::string> seen;
        auto press = [&](int times, void (SettingsScreen::*op)(int)) {
            for (int i = 0; i < times; ++i) {
                json before = engine->settings().data();
                (screen().*op)(row);
                json after = engine->settings().data();
                for (const std::string& p : changedSettings(before, after)) {
                    touched.insert(p);
                    const SettingDeclaration* d = findSetting(p);
                    EXPECT_TRUE(d->accepts(after.at(json::json_pointer(p))))
                        << p << " = " << after.at(json::json_pointer(p));
                    seen.insert(after.at(json::json_pointer(p)).dump());
                }
            }
        };
        if (steps) {
            press(40, &SettingsScreen::Less);
            press(40, &SettingsScreen::More);
        } else {
            press(6, &SettingsScreen::Toggle);
        }
        ASSERT_EQ(touched.size(), 1u) << "a row works one setting";
        const SettingDeclaration& d = *findSetting(*touched.begin());
        SCOPED_TRACE(d.pointer);
        if (steps) {
            EXPECT_TRUE(d.kind == SettingKind::Number || d.kind == SettingKind::Whole);
        } else if (d.kind == SettingKind::Word) {
            std::set<std::string> words;
            for (const std::string& w : d.words)
                words.insert(json(w).dump());
            EXPECT_EQ(seen, words) << "the row offers every declared word";
        } else {
            EXPECT_EQ(d.kind, SettingKind::Flag);
            EXPECT_EQ(seen, (std::set<std::string>{"true", "false"}));
        }
    }
    Log log;
    log.setStderr(false);
    Settings reread(dir, log);
    EXPECT_FALSE(log.contains("settings:")) << "what the screen saved reads back clean";
}

// The banner across the top grows with the UI scale; the settings screen, which keeps its
// own size, stays below it and within the window on every shape.
TEST(SettingsScreenLayout, EveryButtonIsBelowTheBannerAndInTheWindow) {
    struct Case {
        Vec2 screen;
        float uiScale;
    } cases[] = {{{1280, 720}, 1},  {{1920, 1080}, 1},   {{800, 600}, 1},  {{700, 700}, 1},
                 {{2560, 1080}, 1}, {{1280, 720}, 1.5f}, {{1280, 720}, 3}, {{800, 600}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " at UI scale " << c.uiScale);
        Engine engine(testsupport::quietOptions());
        engine.settings().set("/ui/scale", c.uiScale);
        engine.input().setScreenSize(c.screen);
        SceneObject& opener = engine.createObject("Opener");
        opener.addBehaviour<OpenSettings>().Open();
        for (int i = 0; i < 3; ++i)
            engine.frame(1.f / 60);
        const float banner = 50 * engine.ui().screenScale();
        int seen = 0;
        for (Button* b : engine.findBehaviours<Button>()) {
            if (!b->isActiveAndEnabled() || b->sceneObject().name() == "Blocker") continue;
            const UiRect& r = b->hitRect();
            ++seen;
            EXPECT_GE(r.y, banner) << b->sceneObject().name();
            EXPECT_GE(r.x, 0) << b->sceneObject().name();
            EXPECT_LE(r.x + r.w, c.screen.x) << b->sceneObject().name();
            EXPECT_LE(r.y + r.h, c.screen.y) << b->sceneObject().name();
        }
        EXPECT_GT(seen, 10);
    }
}
