// SPDX-License-Identifier: MIT
// What the real play scene tells a player in flight beyond the level's own numbers: the
// first flight's tutorial stepped through the first rescue (with the clock held), the key
// help that fades after a minute and comes back, the rescue notice clear of the controls,
// and the touch controls laid out so that none covers another on any window.
#include "play_fixture.h"

#include "support/drawn_rect.h"

#include "level_play/key_help_fade.h"
#include "level_play/tutorial_steps.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_anchor.h"

namespace skylift::testing {
namespace {

// Plays the shipped "playscreen" scene instead of the fixture's own small one, so the paths below
// are those of the real scene. The accessors look their object up on each call and need play() to
// have run first.
struct FlightHelp : PlayFixture {
    // The window size and both settings are set before the scene loads, so that it starts up with
    // them. A Tutorial value of 0 marks a first flight, 1 one whose tutorial is done.
    void play(int level, bool firstFlight = false, sky::Vec2 screen = {1280, 720}) {
        engine.input().setScreenSize(screen);
        engine.prefs().setInt("Tutorial", firstFlight ? 0 : 1);
        engine.prefs().setInt("levelConditions", level);
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        run(0.5f); // the task screen slid in
        obj("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
        run(0.5f);
    }
    TutorialSteps& tutorial() { return *obj("UICamera/Tutorial")->getBehaviour<TutorialSteps>(); }
    KeyHelpFade& keys() { return *obj("UICamera/heliUI/KeyboardHelp")->getBehaviour<KeyHelpFade>(); }
    std::string textOf(const std::string& path) { return obj(path)->getBehaviour<sky::TextMesh>()->text; }
};

TEST_F(FlightHelp, TheTutorialStepsThroughTheFirstRescueWhileTheClockWaits) {
    play(1, true);
    ASSERT_TRUE(active("UICamera/Tutorial"));
    // Taken before the first step and compared after each one.
    const float clock = hud().count;
    // The cases run in order and each builds on the one before. The beam call is a toggle, so the
    // second one switches the beam off and must lead back from Hover to Beam. Lowering
    // totalPickUps by one stands for a delivery.
    struct Case {
        const char* doing;
        std::function<void()> act;
        int step;
        sky::UiAnchorPoint corner;
    } cases[] = {
        {"the first flight begins", [] {}, TutorialSteps::Beam, sky::UiAnchorPoint::BottomRight},
        {"the beam on", [&] { p().ParticlesOnOff(); }, TutorialSteps::Hover, sky::UiAnchorPoint::Bottom},
        {"the beam off again", [&] { p().ParticlesOnOff(); }, TutorialSteps::Beam,
         sky::UiAnchorPoint::BottomRight},
        {"the beam on once more", [&] { p().ParticlesOnOff(); }, TutorialSteps::Hover,
         sky::UiAnchorPoint::Bottom},
        {"the first delivery", [&] { --gm().totalPickUps; }, TutorialSteps::Delivered,
         sky::UiAnchorPoint::Bottom},
    };
    // With the touch pads up the beam step stands clear of them, and back again without.
    TutorialSteps& t = tutorial();
    // Two passes see both control modes, whichever comes first, since the expected place is chosen
    // from what the scene shows. Index 0 is the place of the beam step, the one showing before any
    // case has run.
    for (int mode = 0; mode < 2; ++mode) {
        obj("Input")->sendMessage("ChangeCotroller");
        run(0.1f);
        const bool touch = active("UICamera/heliUI/MobileControls");
        EXPECT_EQ(obj("UICamera/Tutorial")->transform().localPosition(),
                  (touch ? t.touchPlaces : t.places)[0]);
    }
    // Holds the words of the step before only, so the beam step may repeat its text when it
    // returns in the third case.
    std::string said;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doing);
        c.act();
        run(0.5f);
        EXPECT_TRUE(active("UICamera/Tutorial"));
        EXPECT_EQ(tutorial().step, c.step);
        EXPECT_EQ(obj("UICamera/Tutorial")->getBehaviour<sky::UiAnchor>()->anchor, c.corner);
        EXPECT_NE(textOf("UICamera/Tutorial/Text"), said) << "each step its own words";
        said = textOf("UICamera/Tutorial/Text");
        // A brace left in the text would mean that a key's placeholder was not filled in.
        EXPECT_EQ(said.find('{'), std::string::npos) << "controls named by their keys: " << said;
        if (c.step == TutorialSteps::Beam) {
            EXPECT_NE(said.find("or B."), std::string::npos) << said;
        }
        // Compared exactly: half a second of frames runs in each case, and not one of them may
        // take time off the clock.
        EXPECT_EQ(hud().count, clock) << "the clock waits";
    }
    // The delivery text has had half a second already, so it must be gone within 4.5 s.
    run(4);
    EXPECT_FALSE(active("UICamera/Tutorial")) << "the last word goes by itself";
    run(1);
    EXPECT_LT(hud().count, clock - 0.5f) << "and the clock runs";
}

TEST_F(FlightHelp, TheKeyHelpFadesAfterAMinuteOfFlightAndComesBack) {
    play(1);
    KeyHelpFade& k = keys();
    // The help is fully shown until 1.5 s are left and then fades evenly: 0.75 / 1.5 gives 0.5.
    // The value follows from left alone, so no frame has to run between the cases.
    struct Case {
        float left, alpha;
    } cases[] = {{60, 1}, {1.5f, 1}, {0.75f, 0.5f}, {0, 0}};
    for (const Case& c : cases) {
        k.left = c.left;
        EXPECT_NEAR(k.alpha(), c.alpha, 1e-5f) << c.left << " s left";
    }
    k.left = 30;
    run(1);
    EXPECT_NEAR(k.left, 29, 0.05f) << "counts down in flight";
    p().levelStarted = true;
    hud().pause_game();
    // The pause gets a second to take hold before the value is read; from then on it must not
    // change at all.
    run(1);
    const float paused = k.left;
    run(1);
    EXPECT_EQ(k.left, paused) << "not while the pause screen is up";
    EXPECT_FALSE(textOf("UICamera/heliUI/KeyboardHelp").empty());
    EXPECT_EQ(textOf("UICamera/pause_screen/Keys"), textOf("UICamera/heliUI/KeyboardHelp"))
        << "the pause screen shows the keys";
    p().resume_game();
    run(1);
    // Skips the rest of the minute. The frames that follow show that the help stays hidden once
    // its time is used up.
    k.left = 0;
    run(0.2f);
    EXPECT_EQ(k.alpha(), 0);
    // Held for a single frame, so the help gets one press and its time is not renewed while the
    // test waits.
    engine.input().setKey("H", true);
    engine.frame(kFrame);
    engine.input().setKey("H", false);
    run(0.2f);
    EXPECT_EQ(k.alpha(), 1) << "the help key shows it again";
    // The frame and the 0.2 s above have already used part of againFor, so running its full length
    // surely reaches the end.
    run(k.againFor);
    EXPECT_EQ(k.alpha(), 0) << "for a few seconds";
}

TEST_F(FlightHelp, TheRescueNoticeShowsBelowTheClockAndGoes) {
    play(1);
    // Switched on by hand in place of a rescue. The object sits under the pause button, but the
    // notice it brings up is a different one, in the top row.
    obj("UICamera/RightTop/pause_button/Captured")->setActive(true);
    run(0.1f);
    EXPECT_TRUE(active("UICamera/TopRow/Notice/Rescued"));
    // Together with the 0.1 s above, the notice has 2.3 s to come and go.
    run(2.2f);
    EXPECT_FALSE(active("UICamera/TopRow/Notice/Rescued"));
}

// Level 10 carries every control there is: the touch pads, the fire and switch buttons,
// the offers, the pause row and the panels of the left edge.
TEST(FlightHudLayout, NoTouchControlCoversAnotherOrANoticeOnAnyWindow) {
    // A new control on the flight screen has to be added here by its path, or nothing checks it
    // against the others.
    const char* const pieces[] = {
        "UICamera/heliUI/MobileControls/Stick",
        "UICamera/heliUI/MobileControls/TurnPad",
        "UICamera/heliUI/MobileControls/ShiftPad",
        "UICamera/heliUI/MobileControls/EnergyPad",
        "UICamera/heliUI/MobileControls/FireButton",
        "UICamera/heliUI/MobileControls/SwitchWeapon",
        "UICamera/heliUI/LiftMode",
        "UICamera/heliUI/ExtraTime",
        "UICamera/heliUI/ExtraHealth",
        "UICamera/heliUI/Horn",
        "UICamera/RightTop/pause_button",
        "UICamera/TopRow/timer",
        "UICamera/TopRow/Notice/Rescued",
        "UICamera/TopLeft/PickUps",
    };
    // Two 16:9 windows of different size, a 4:3 one and a square one, where the controls have the
    // least width for their height.
    for (sky::Vec2 size :
         {sky::Vec2(1280, 720), sky::Vec2(1920, 1080), sky::Vec2(800, 600), sky::Vec2(720, 720)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        // A new engine for each size, so no layout or setting carries over from the window before.
        sky::Engine engine{quietOptions()};
        engine.input().setScreenSize(size);
        engine.prefs().setInt("Tutorial", 1);
        engine.prefs().setInt("levelConditions", 10);
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        // Half a second for the task screen to slide in before its button is tapped.
        for (int i = 0; i < 30; ++i)
            engine.frame(1.f / 60);
        engine.findPath("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
        // Switches the control mode to bring the touch pads up, as the first six pieces belong to
        // them. The half second after it lets the layout settle.
        engine.findPath("Input")->sendMessage("ChangeCotroller");
        for (int i = 0; i < 30; ++i)
            engine.frame(1.f / 60);
        // All pieces are measured before any are compared, with no frame between, so the
        // rectangles belong to the same moment.
        std::vector<sky::UiRect> rects;
        for (const char* p : pieces)
            rects.push_back(testsupport::drawnRect(engine, p));
        // Starting j after i takes each pair once and never a piece with itself: 14 pieces make 91
        // pairs for each window.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(testsupport::overlap(rects[i], rects[j]))
                    << pieces[i] << " (" << rects[i].x << "," << rects[i].y << " " << rects[i].w << "x"
                    << rects[i].h << ") and " << pieces[j] << " (" << rects[j].x << "," << rects[j].y << " "
                    << rects[j].w << "x" << rects[j].h << ")";
    }
}

// The task and end screens' parts, each screen shown on its own: none covers another on
// any window. Buttons are measured by their captions: hiding a whole button moves the
// focus ring, which the measure would take for the button's own.
TEST(FlightHudLayout, TheTaskAndEndScreensKeepTheirPartsApart) {
    // The path of the screen to switch on, and the paths of the parts to measure while it is up.
    struct Screen {
        const char* show;
        std::vector<std::string> parts;
    };
    const std::string task = "UICamera/level_task_screen/", t5 = task + "Task5/";
    const Screen screens[] = {
        {"UICamera/level_task_screen",
         {t5 + "Heading", task + "Record", "UICamera/level_task_screen/Task5", t5 + "Hazards", t5 + "Quota",
          task + "StartButton/Label", task + "Map"}},
        {"UICamera/level_complete_screen",
         {"UICamera/level_complete_screen/Sub", "UICamera/level_complete_screen/Result",
          "UICamera/level_complete_screen/Replay/Label", "UICamera/level_complete_screen/Next/Label",
          "UICamera/level_complete_screen/Menu/Label"}},
        {"UICamera/game_over_screen_1",
         {"UICamera/game_over_screen_1/Heart", "UICamera/game_over_screen_1/Sub",
          "UICamera/game_over_screen_1/Result", "UICamera/game_over_screen_1/Replay",
          "UICamera/game_over_screen_1/Menu"}},
    };
    for (sky::Vec2 size :
         {sky::Vec2(1280, 720), sky::Vec2(1920, 1080), sky::Vec2(800, 600), sky::Vec2(720, 720)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        sky::Engine engine{quietOptions()};
        engine.input().setScreenSize(size);
        engine.prefs().setInt("Tutorial", 1);
        // Has to match the Task5 paths above: the level picks the story shown on the task screen.
        engine.prefs().setInt("levelConditions", 5);
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        for (int i = 0; i < 30; ++i)
            engine.frame(1.f / 60);
        for (const Screen& s : screens) {
            SCOPED_TRACE(s.show);
            sky::SceneObject* screen = engine.findPath(s.show);
            ASSERT_NE(screen, nullptr);
            screen->setActive(true);
            // No frame runs between showing the screen and measuring it, so nothing would slide it
            // into place; it is put there directly.
            hud::placeY(screen, 0);
            // Only the text of a part that has one: a story's own line, not its children.
            std::vector<sky::UiRect> rects;
            for (const std::string& p : s.parts) {
                sky::SceneObject* o = engine.findPath(p);
                ASSERT_NE(o, nullptr) << p;
                std::vector<sky::SceneObject*> hidden;
                // The story's heading, hazards and quota are its children and also parts of their
                // own. Left on, they would count into its rectangle, and it would seem to cover
                // each of them.
                if (p == "UICamera/level_task_screen/Task5")
                    for (sky::Transform* c : o->transform().children())
                        if (c->sceneObject().activeSelf()) {
                            // Only children that were on are hidden and remembered, so the loop
                            // after the measuring cannot switch on one that was off. They must be
                            // back before the next part, which may be one of them.
                            c->sceneObject().setActive(false);
                            hidden.push_back(&c->sceneObject());
                        }
                rects.push_back(testsupport::drawnRect(engine, p));
                for (sky::SceneObject* h : hidden)
                    h->setActive(true);
            }
            for (size_t i = 0; i < rects.size(); ++i) {
                // Only the left and right edges are held to the window here; the height is not
                // checked.
                EXPECT_GE(rects[i].x, 0.f) << s.parts[i] << " inside the window";
                EXPECT_LE(rects[i].x + rects[i].w, size.x) << s.parts[i] << " inside the window";
                // The seven parts of the task screen make 21 pairs, the five of each end screen
                // 10.
                for (size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(testsupport::overlap(rects[i], rects[j]))
                        << s.parts[i] << " (" << rects[i].x << "," << rects[i].y << " " << rects[i].w << "x"
                        << rects[i].h << ") and " << s.parts[j] << " (" << rects[j].x << "," << rects[j].y
                        << " " << rects[j].w << "x" << rects[j].h << ")";
            }
            // The three screens share one engine, so each is hidden again before the next is
            // measured.
            screen->setActive(false);
        }
    }
}

} // namespace
} // namespace skylift::testing
