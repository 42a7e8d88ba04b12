// SPDX-License-Identifier: MIT
#pragma once
// A small play scene: the play behaviour, the HUD camera with its screens, a helicopter
// body, the ten level sets and the sounds, with nothing the rules do not look at.
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/run_frames.h"

#include <string>

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/hud_camera.h"
#include "level_play/play.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

namespace skylift::testing {

// Builds a small play scene from JSON and gives tests an engine, frame stepping and short readers
// of the game state. PlayFixture resets the GameManager in SetUp; load() then stores the level
// number, builds the scene and runs one frame, and startLevel() sets the level going. The readers
// find objects by their path in that scene, so they are of use only after load(). Behaviour fields
// in the JSON name other objects by path as well, so renaming an object means changing each path
// that leads to it.
inline sky::EngineOptions quietOptions() {
    return testsupport::quietOptions("skylift-cfg");
}

inline sky::Json playSceneJson() {
    using sky::Json;
    Json levels = Json::array(), stories = Json::array(), sets = Json::array();
    // Both lists are filled in level order and must stay in step: Level3 and the path of Task3
    // both sit at index 2.
    for (int i = 1; i <= 10; ++i) {
        std::string n = "Level" + std::to_string(i);
        levels.push_back(n);
        // The sets hold a Camera and no pick-ups, so a test that needs a certain totalPickUps sets
        // it itself.
        sets.push_back(Json{{"name", n}, {"children", Json::array({Json{{"name", "Camera"}}})}});
        stories.push_back("UICamera/level_task_screen/Task" + std::to_string(i));
    }
    Json taskChildren = Json::array();
    // These names must match the ends of the paths put in stories above, and each task starts
    // hidden.
    for (int i = 1; i <= 10; ++i)
        taskChildren.push_back(Json{{"name", "Task" + std::to_string(i)}, {"active", false}});
    // Makes a screen that starts hidden at a height of 15. The task screen is written out by hand
    // below because it starts active and has children.
    auto screen = [](const char* n) {
        return Json{{"name", n}, {"active", false}, {"position", {0, 15, 0}}};
    };
    // The fields of HudCamera point both inside this tree (UICamera/TimeOffer) and to objects at
    // the top level (timer, HornA, HornB), so those have to be in the scene too.
    Json ui = {{"name", "UICamera"},
               {"behaviours",
                {{{"class", "HudCamera"},
                  {"fields",
                   {{"timer", "timer"},
                    {"RewardPopup", "UICamera/TimeOffer"},
                    {"NoInternetPopup", "UICamera/TimeNoInternet"},
                    {"horns", {"HornA", "HornB"}}}}}}},
               {"children",
                {screen("level_complete_screen"),
                 screen("game_complete_screen"),
                 screen("game_over_screen"),
                 screen("game_over_screen_1"),
                 screen("pause_screen"),
                 screen("Loading"),
                 screen("RateUsScreen"),
                 {{"name", "level_task_screen"}, {"position", {0, 15, 0}}, {"children", taskChildren}},
                 {{"name", "Tutorial"}, {"active", false}},
                 {{"name", "health"}, {"behaviours", {{{"class", "ClippedSprite"}}}}},
                 {{"name", "fade"}, {"active", false}, {"behaviours", {{{"class", "Sprite"}}}}},
                 {{"name", "LoadingAd"}, {"active", false}},
                 {{"name", "TimeOffer"}, {"active", false}},
                 {{"name", "TimeNoInternet"}, {"active", false}},
                 {{"name", "HealthOffer"}, {"active", false}},
                 {{"name", "HealthNoInternet"}, {"active", false}}}}};
    // Gravity is off for the Heli body, so it does not fall while a test lets frames pass. The two
    // Body children start inactive and are the ones listed in UFOBody.
    Json objects = Json::array({
        {{"name", "play"},
         {"behaviours",
          {{{"class", "play"},
            {"fields",
             {{"map", "Map"},
              {"heli", "Heli"},
              {"heliUI", "HeliUI"},
              {"heliCam", "HeliCam"},
              {"Tutorial", "UICamera/Tutorial"},
              {"UFOfilling", "UICamera/health"},
              {"UFOBody", {"Heli/Body0", "Heli/Body1"}},
              {"levels_hurdles", levels},
              {"storyTexts", stories},
              {"fadeImg", "UICamera/fade"},
              {"LoadingAd", "UICamera/LoadingAd"},
              {"RewardedHealthPopup", "UICamera/HealthOffer"},
              {"Nointernet", "UICamera/HealthNoInternet"}}}}}}},
        {{"name", "Heli"},
         {"behaviours", {{{"class", "Rigidbody"}, {"fields", {{"useGravity", false}}}}}},
         {"children",
          {{{"name", "Body0"}, {"active", false}},
           {{"name", "Body1"}, {"active", false}},
           {{"name", "P"}, {"active", false}},
           {{"name", "P2"}, {"active", false}},
           {{"name", "CamTarget"}, {"position", {0, 3, -6}}}}}},
        {{"name", "HeliCam"}},
        {{"name", "Map"}},
        {{"name", "HeliUI"}},
        {{"name", "timer"}, {"behaviours", {{{"class", "TextMesh"}}}}},
        {{"name", "pause_button"},
         {"position", {0, 15, 0}},
         {"behaviours", {{{"class", "Button"}}}},
         {"children",
          {{{"name", "Ind"}, {"active", false}},
           {{"name", "ChangeControlBt"}, {"behaviours", {{{"class", "Sprite"}}}}},
           {{"name", "Captured"}, {"active", false}}}}},
        ui,
        {{"name", "HornA"}, {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "horn"}}}}}}},
        {{"name", "HornB"}, {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "horn2"}}}}}}},
        {{"name", "CaptureSound"},
         {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "capture"}}}}}}},
        {{"name", "WaveSound"}, {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "wave"}}}}}}},
        {{"name", "BlastSound"},
         {"behaviours", {{{"class", "AudioSource"}, {"fields", {{"clip", "blast"}}}}}}},
    });
    // Added at the top level, because levels_hurdles names the sets by a bare name such as Level3,
    // with no parent in the path.
    for (auto& s : sets)
        objects.push_back(s);
    return Json{{"objects", objects}};
}

// Clears the four flags and three counts that tests rely on. Other members, playScript among them,
// are left as they are.
inline void resetGameManager(sky::Engine& engine) {
    GameManager& g = GameManager::of(engine.world());
    g.pause = g.game_over = g.level_completed = g.pressed = false;
    g.totalPickUps = g.rings_collected = g.rateUsCount = 0;
}

// GoogleTest makes a new fixture object for each test, so each one has its own engine, and scene
// changes do not carry over to the next.
struct PlayFixture : ::testing::Test {
    sky::Engine engine{quietOptions()};
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override { resetGameManager(engine); }

    // Builds the scene for `level` and runs its first frame (the level setup).
    void load(int level) {
        // Stored before the scene is built, so the level number is in place when the behaviours
        // first run.
        engine.prefs().setInt("levelConditions", level);
        std::string err;
        // A failed build leaves load() before any frame is run. The assertion returns from this
        // function only, so the caller carries on with its next statement.
        ASSERT_TRUE(engine.scenes().buildJson(playSceneJson(), "test.json", err)) << err;
        engine.frame(kFrame);
    }
    void run(float seconds) { testsupport::runFrames(engine, seconds, kFrame); }
    // Runs frames until `cond` holds; the seconds it took, or -1 after `limit`.
    template <class F> float runUntil(F cond, float limit) {
        float t = 0;
        // The condition is tested before the first frame, so one that already holds gives 0. It is
        // also tested ahead of the limit, so success on the last frame still counts.
        while (!cond()) {
            // The time has to pass the limit, not just reach it, so the wait can run about one
            // frame longer than asked. The -1 can't be mistaken for a time, as those start at 0.
            if (t > limit) return -1;
            engine.frame(kFrame);
            t += kFrame;
        }
        return t;
    }
    // Needs load() first, since p() takes the play behaviour from the GameManager.
    void startLevel() {
        p().start_level();
        run(0.3f);
    }

    play& p() { return *GameManager::of(engine.world()).playScript; }
    HudCamera& hud() { return *obj("UICamera")->getBehaviour<HudCamera>(); }
    GameManager& gm() { return GameManager::of(engine.world()); }
    sky::SceneObject* obj(const std::string& path) { return engine.findPath(path); }
    // An object under a hidden parent counts as inactive, and so does a path that finds nothing. A
    // false result therefore does not show that the object exists.
    bool active(const std::string& path) {
        sky::SceneObject* o = obj(path);
        return o && o->activeInHierarchy();
    }
    float localY(const std::string& path) { return obj(path)->transform().localPosition().y; }
    // Health is kept as the width of the bar's clip: 1 is a full bar and 0.3 is under a third.
    float health() { return hud::clipWidth(obj("UICamera/health")); }
    // Changes the width alone; the clip keeps its origin at 0, 0 and its full height of 1.
    void setHealth(float w) { hud::setClip(obj("UICamera/health"), 0, 0, w, 1); }
    bool heliKinematic() { return obj("Heli")->getBehaviour<sky::Rigidbody>()->isKinematic(); }
    float timeScale() { return engine.time().timeScale; }
    bool logged(const std::string& text) { return engine.log().contains(text); }
    int pref(const char* key) { return engine.prefs().getInt(key); }
};

} // namespace skylift::testing
