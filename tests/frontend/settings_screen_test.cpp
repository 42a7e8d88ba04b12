// The settings screen's rebinding rules and what its changes leave in the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "support/engine_options.h"

#include "frontend/settings/action_bindings.h"
#include "frontend/settings/open_settings.h"
#include "frontend/settings/settings_screen.h"
#include "platform/audio/audio.h"
#include "platform/core/setting_declaration.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"

using namespace sky;
using namespace skylift;
using nlohmann::json;

namespace {

// Action numbers of the controls page.
constexpr size_t kForward = 0, kBack = 1, kTurnLeft = 4, kTurnRight = 5, kSelect = 14, kPause = 15;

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
