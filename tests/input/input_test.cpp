// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include <filesystem>
#include <fstream>

#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

using namespace sky;

namespace {

// Tests the input service through a whole engine, from key names or SDL events down to the axes,
// buttons and touches a game reads. A test calls start() to get an engine, optionally with a
// settings file, then feeds input through setKey, setMouse or send(), and calls frame() before
// reading key states, edges and touch phases. The builders below make bare SDL events with just
// the fields the tests need. The frame length matters to the smoothing tests: at 0.1 s, Horizontal
// moves by 0.3 a frame.
constexpr float kFrame = 0.1f;

// Holds one engine per test body. The pointer is null until start() runs, so in(), frame() and
// send() must not be used before it.
struct InputTest : testing::Test {
    std::unique_ptr<Engine> engine;
    std::string configDir;

    // A fresh engine whose settings file holds `settings` (nothing when empty).
    Input& start(const std::string& settings = {}) {
        EngineOptions o = testsupport::freshOptions("input-cfg", settings);
        configDir = o.configDir;
        // A second start() in the same test replaces the engine, with its bindings and log; the
        // new one is built before the old one is destroyed.
        engine = std::make_unique<Engine>(o);
        // A known size makes pixel results predictable: a finger at (0.5, 0.25) lands at x = 400
        // and y = 600 - 150 = 450.
        engine->input().setScreenSize({800, 600});
        return engine->input();
    }
    Input& in() { return engine->input(); }
    void frame(float dt = kFrame) { engine->frame(dt); }
    void send(const SDL_Event& e) { in().handleEvent(&e); }
};

// Fills in the keycode and leaves the scancode at zero, so tests built on it depend on the key's
// symbol and not on its physical place.
SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    return e;
}
// Positions are in SDL's window coordinates, with y growing downwards. Passing SDL_TOUCH_MOUSEID
// as `which` marks the click as one SDL made from a finger.
SDL_Event mouseButton(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Here x and y are fractions of the window from its top-left corner, not pixels. SDL_MOUSE_TOUCHID
// as the device marks a finger SDL made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Uses the same pad id, 7, as padButton, so that axis and button events count as one gamepad.
SDL_Event padAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}
SDL_Event padButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 7;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

// Gives null when no touch has the id. Callers here dereference the result at once, so a missing
// touch crashes the test instead of failing a check, and the pointer is not kept across a frame.
const Touch* touch(const Input& in, int id) {
    for (const Touch& t : in.touches())
        if (t.id == id) return &t;
    return nullptr;
}

} // namespace

// Presses one key at a time and checks the axis it moves, both raw and smoothed, then that both
// return to exactly zero.
TEST_F(InputTest, DefaultKeysDriveEveryGameAxis) {
    start();
    struct Case {
        const char* key;
        const char* axis;
        float raw;
    } cases[] = {
        {"D", "Horizontal", 1},   {"Left", "Horizontal", -1}, {"W", "Vertical", 1},
        {"Down", "Vertical", -1}, {"Q", "TurnForce", 1},      {"E", "TurnForce", -1},
        {"Space", "Shift", 1},    {"Left Shift", "Shift", 1}, {"Left Ctrl", "Shift", -1},
        {"C", "Shift", -1},       {"R", "Energy", 1},         {"F", "Energy", -1},
        {"X", "Slow", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.axis);
        in().setKey(c.key, true);
        frame();
        EXPECT_EQ(in().getAxisRaw(c.axis), c.raw);
        // Multiplying by the expected sign lets one check serve both directions: for Left, a
        // negative axis times -1 is positive.
        EXPECT_GT(in().getAxis(c.axis) * c.raw, 0) << "the smoothed axis moves the same way at once";
        in().setKey(c.key, false);
        // One second of frames lets the smoothed value fall to zero before the next case, which
        // may use the same axis, as D and Left do.
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(in().getAxisRaw(c.axis), 0);
        EXPECT_EQ(in().getAxis(c.axis), 0);
    }
    in().setKey("Return", true);
    frame();
    EXPECT_TRUE(in().getButton("Fire1"));
    EXPECT_FALSE(in().getButton("Fire2"));
}

TEST_F(InputTest, SettingsFileRebindsWholeEntriesAndKeepsOtherDefaults) {
    // The file holds one valid replacement with a lower-case key name, one entry of the wrong type
    // and one name the game does not have, so the three outcomes are seen side by side.
    start(R"({"input": {"bindings": {
        "Horizontal": {"positive": ["l"], "negative": ["J"]},
        "Energy": {"positive": 5},
        "Hover": {"positive": ["H"]}
    }}})");
    in().setKey("L", true);
    in().setKey("D", true);
    in().setKey("W", true);
    in().setKey("H", true);
    in().setKey("R", true);
    frame();
    EXPECT_EQ(in().getAxisRaw("Horizontal"), 1) << "names compare without case";
    // With L held the axis reads 1 whether or not D counts, so L has to go up to show that D alone
    // does nothing.
    in().setKey("L", false);
    frame();
    EXPECT_EQ(in().getAxisRaw("Horizontal"), 0) << "D is no longer bound: the entry was replaced whole";
    EXPECT_EQ(in().getAxisRaw("Vertical"), 1) << "an entry the file lacks keeps its default";
    EXPECT_TRUE(in().getButton("Hover")) << "players may add names";
    EXPECT_EQ(in().getAxisRaw("Energy"), 1) << "a broken entry falls back to its default";
    EXPECT_TRUE(engine->log().contains("binding \"Energy\" in the settings is invalid"));
    // An unknown name gives the caller a plain 0; the log line is the one sign of the mistake.
    EXPECT_EQ(in().getAxisRaw("NoSuchAxis"), 0);
    EXPECT_TRUE(engine->log().contains("no binding named \"NoSuchAxis\""));
}

// A key name SDL does not know is a typing mistake: the entry keeps its default keys,
// the log names the key, and the file keeps what the player wrote.
TEST_F(InputTest, BindingToAKeyThatDoesNotExistUsesTheDefault) {
    const std::string file = R"({"input": {"bindings": {"Slow": {"positive": ["Kwyjibo"]},
        "Fire1": {"positive": ["P"]}}}})";
    // The good Fire1 entry sits beside the bad one to show that a bad key name spoils its own
    // entry and not the whole table.
    start(file);
    in().setKey("X", true);
    in().setKey("P", true);
    frame();
    EXPECT_EQ(in().getAxisRaw("Slow"), 1) << "the default X";
    EXPECT_TRUE(in().getButton("Fire1")) << "the valid entry beside it is taken";
    EXPECT_TRUE(engine->log().contains(
        "binding \"Slow\" in the settings is invalid (\"Kwyjibo\" is not the name of a key)"));
    // This stream hides the fixture's in() for the rest of the test, so the input checks have to
    // come before it.
    std::ifstream in(configDir + "/settings.json");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares the whole file byte for byte, so even a rewrite with the same meaning but other
    // spacing would fail.
    EXPECT_EQ(kept, file);
}

// Hand-edited bindings that load but are probably not what the player meant: each is
// named in the log, and what can be read is used as written.
TEST_F(InputTest, OddHandEditedBindingsAreLoggedByName) {
    // A row checks one log line, which is why the entry with two unknown fields appears twice,
    // once for each field.
    struct Case {
        const char* bindings;
        const char* key; // a key that now acts on `binding`
        const char* binding;
        const char* logged;
    } cases[] = {
        {R"("Beam": {"positive": "N"})", "N", "Beam",
         "binding \"Beam\": \"positive\" is a text where a list belongs; read as [\"N\"]"},
        {R"("Slow": {"positive": ["X"], "gamepadPositive": "y"})", "X", "Slow",
         "binding \"Slow\": \"gamepadPositive\" is a text where a list belongs"},
        {R"("Hover": {"positive": ["H"]})", "H", "Hover",
         "binding \"Hover\" in the settings is not an action of the game"},
        {R"("Beam": {"positive": ["B"], "postive": ["V"], "colour": 3})", "B", "Beam",
         "binding \"Beam\" has an unknown field \"postive\"; ignored"},
        {R"("Beam": {"positive": ["B"], "postive": ["V"], "colour": 3})", "B", "Beam",
         "binding \"Beam\" has an unknown field \"colour\"; ignored"},
        {R"("Beam": {"positive": ["W"]})", "W", "Beam",
         "the key \"W\" is bound to \"Beam\" and \"Vertical\" at once"},
        {R"("Beam": {"positive": ["Return"]})", "Return", "Beam",
         "the key \"Return\" is bound to \"Beam\", \"Fire1\" and \"Submit\" at once"},
        {R"("Slow": {"positive": ["B"]})", "B", "Slow",
         "the key \"B\" is bound to \"Beam\" and \"Slow\" at once"},
        {R"("Slow": {"positive": ["X"], "gamepadPositive": ["a"]})", "X", "Slow",
         "the gamepad button \"a\" is bound to \"Fire1\", \"Slow\" and \"Submit\" at once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bindings);
        // The fragment goes inside three opened braces, closed again by the "}}}". Each row gets
        // its own engine, so a line logged for an earlier row cannot satisfy a later one.
        start(std::string(R"({"input": {"bindings": {)") + c.bindings + "}}}");
        in().setKey(c.key, true);
        frame();
        // Names used as axes elsewhere, such as Slow, are read as buttons here: one binding can be
        // asked for either way.
        EXPECT_TRUE(in().getButton(c.binding)) << "read as written";
        EXPECT_TRUE(engine->log().contains(c.logged));
    }
    // The game's own bindings share keys by design (Return fires and confirms): no word.
    start();
    // Looks for the "input:" prefix anywhere in the log, so any new message with that prefix on a
    // default start would fail here too.
    for (const LogLine& l : engine->log().lines())
        EXPECT_EQ(l.text.find("input:"), std::string::npos) << l.text;
}

// Follows one axis through rise, fall and reversal, where each step starts from the value the step
// before it left.
TEST_F(InputTest, SmoothedAxisEasesSnapsThroughZeroAndRawDoesNot) {
    start();
    in().setKey("D", true);
    frame();
    EXPECT_NEAR(in().getAxis("Horizontal"), 0.3f, 1e-4);
    EXPECT_EQ(in().getAxisRaw("Horizontal"), 1);
    // Five more steps of 0.3 would reach 1.8, so the exact 1 afterwards also shows that the value
    // is clamped.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 1);

    in().setKey("D", false);
    frame();
    EXPECT_NEAR(in().getAxis("Horizontal"), 0.7f, 1e-4) << "falls back by gravity";
    // The axis stands at 0.7. Without the snap, one step of 0.3 the other way would leave 0.4;
    // going to zero first gives -0.3.
    in().setKey("A", true);
    frame();
    EXPECT_NEAR(in().getAxis("Horizontal"), -0.3f, 1e-4) << "a reversal snaps through zero";
    EXPECT_EQ(in().getAxisRaw("Horizontal"), -1);
    // A is still held, so the two keys give +1 and -1.
    in().setKey("D", true);
    frame();
    EXPECT_EQ(in().getAxisRaw("Horizontal"), 0) << "opposite keys cancel";
}

// Keeps D and the right mouse button down throughout, so the engine's own values stay available
// behind the virtual controls and a fallback can be told from a zero.
TEST_F(InputTest, VirtualControlsOverrideAndFallBackToEngineInput) {
    start();
    in().setKey("D", true);
    in().setMouse({10, 10}, 1, true);
    frame();
    EXPECT_EQ(in().virtualAxis("Horizontal"), in().getAxis("Horizontal")) << "unregistered: the engine axis";
    EXPECT_GT(in().virtualAxis("Horizontal"), 0);
    EXPECT_TRUE(in().virtualButton("Fire2")) << "unregistered: the engine button (right mouse)";
    EXPECT_TRUE(in().virtualButtonDown("Fire2"));

    in().setVirtualAxis("Horizontal", -0.4f); // a value without a registered control is not read
    EXPECT_GT(in().virtualAxis("Horizontal"), 0);
    in().registerVirtualAxis("Horizontal");
    in().registerVirtualButton("Fire2");
    // The -0.4 set before registration was stored, and it shows as soon as the control is
    // registered, with no frame in between.
    EXPECT_FLOAT_EQ(in().virtualAxis("Horizontal"), -0.4f);
    EXPECT_FALSE(in().virtualButton("Fire2")) << "the on-screen button is up although the mouse is down";
    in().setVirtualButton("Fire2", true);
    frame();
    EXPECT_TRUE(in().virtualButton("Fire2"));
    EXPECT_TRUE(in().virtualButtonDown("Fire2"));
    // The button is still held, but the down edge lasts a single frame.
    frame();
    EXPECT_FALSE(in().virtualButtonDown("Fire2"));

    in().unregisterVirtualAxis("Horizontal");
    // D is still held, so the axis returns to the keyboard value; Fire2 stays registered because
    // the two controls are independent.
    EXPECT_GT(in().virtualAxis("Horizontal"), 0);
    EXPECT_FALSE(in().virtualAxisRegistered("Horizontal"));
    EXPECT_TRUE(in().virtualButtonRegistered("Fire2"));
}

// Sampling just the final state at the frame would miss these taps, as key and button are up again
// by then. The service has to remember that both changes took place.
TEST_F(InputTest, PressAndReleaseBetweenFramesStillShowBothEdges) {
    start();
    in().setKey("Return", true);
    in().setKey("Return", false);
    in().registerVirtualButton("Fire2");
    in().setVirtualButton("Fire2", true);
    in().setVirtualButton("Fire2", false);
    frame();
    EXPECT_TRUE(in().getKeyDown("Return"));
    EXPECT_TRUE(in().getKeyUp("Return"));
    EXPECT_TRUE(in().getKey("Return")) << "a tap counts as held for its frame";
    EXPECT_TRUE(in().getButtonDown("Fire1"));
    EXPECT_TRUE(in().getButtonUp("Fire1"));
    EXPECT_TRUE(in().virtualButtonDown("Fire2"));
    EXPECT_TRUE(in().virtualButtonUp("Fire2"));
    // Nothing new has arrived, so the edges and the one-frame hold must both be gone.
    frame();
    EXPECT_FALSE(in().getKeyDown("Return"));
    EXPECT_FALSE(in().getKey("Return"));
    EXPECT_FALSE(in().getButtonDown("Fire1"));
    EXPECT_FALSE(in().virtualButton("Fire2"));

    in().setKey("Escape", true);
    frame();
    EXPECT_TRUE(in().backPressed());
    // Escape has not been released, so this tells a press edge from a held key.
    frame();
    EXPECT_FALSE(in().backPressed()) << "held, not pressed again";
}

TEST_F(InputTest, SdlKeyboardAndWheelEvents) {
    start();
    send(key(SDLK_w, true));
    send(key(SDLK_LSHIFT, true));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // SDL carries a whole and a precise wheel amount; both are set, so the event is consistent
    // whichever is read.
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1;
    send(wheel);
    frame();
    EXPECT_TRUE(in().getKey("W"));
    EXPECT_TRUE(in().getKey("Left Shift"));
    EXPECT_EQ(in().getAxisRaw("Vertical"), 1);
    EXPECT_EQ(in().getAxisRaw("Shift"), 1);
    EXPECT_LT(in().getAxisRaw("Mouse ScrollWheel"), 0);
    // W is still down from the first event, and the repeat flag is what separates this event from
    // a second press.
    send(key(SDLK_w, true, /*repeat=*/true));
    frame();
    EXPECT_FALSE(in().getKeyDown("W")) << "key repeat is not a new press";
    EXPECT_EQ(in().getAxisRaw("Mouse ScrollWheel"), 0) << "the wheel counts for one frame";
    send(key(SDLK_ESCAPE, true));
    frame();
    EXPECT_TRUE(in().backPressed());
}

// Follows one click through Began, Stationary, Moved, Ended and removal, then mixes real events
// with the copies SDL makes between mouse and touch.
TEST_F(InputTest, MouseMakesOneTouchAndTouchMadeMouseDoesNotDoubleCount) {
    start();
    send(mouseButton(100, 50, true));
    frame();
    // SDL counts y from the top, so 50 on a screen 600 high becomes 550.
    EXPECT_EQ(in().mousePosition(), Vec2(100, 550)) << "origin bottom-left";
    EXPECT_TRUE(in().getMouseButtonDown(0));
    // A hard assert, since the lines below index the first touch.
    ASSERT_EQ(in().touches().size(), 1u);
    EXPECT_EQ(in().touches()[0].id, Input::kMouseTouchId);
    EXPECT_EQ(in().touches()[0].phase, Touch::Began);
    frame();
    EXPECT_EQ(in().touches()[0].phase, Touch::Stationary);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 120;
    move.motion.y = 40;
    move.motion.xrel = 20;
    // Relative motion is flipped like the position: -10 in SDL terms is 10 upwards, and y = 40
    // becomes 560.
    move.motion.yrel = -10;
    send(move);
    frame();
    EXPECT_EQ(in().touches()[0].phase, Touch::Moved);
    EXPECT_EQ(in().touches()[0].position, Vec2(120, 560));
    EXPECT_EQ(in().mouseDelta(), Vec2(20, 10));
    // The 20 pixels moved are scaled by 0.1 to give the axis value.
    EXPECT_FLOAT_EQ(in().getAxisRaw("Mouse X"), 2.f);
    send(mouseButton(120, 40, false));
    frame();
    // A released touch stays in the list for one frame so the game can see it end; the next frame
    // drops it.
    ASSERT_EQ(in().touches().size(), 1u);
    EXPECT_EQ(in().touches()[0].phase, Touch::Ended);
    frame();
    EXPECT_TRUE(in().touches().empty());

    // A finger: SDL also reports it as a mouse; that copy must not become a second touch.
    send(finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f));
    // The copy lands where the finger does: 0.5 * 800 = 400 across and 0.25 * 600 = 150 down,
    // which is 450 from the bottom.
    send(mouseButton(400, 150, true, SDL_TOUCH_MOUSEID));
    // And a mouse click SDL reports as a finger: we already make our own touch from it.
    send(finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    frame();
    // Three events went in, yet just the real finger's touch remains.
    ASSERT_EQ(in().touches().size(), 1u);
    EXPECT_EQ(in().touches()[0].position, Vec2(400, 450));
    EXPECT_TRUE(in().getMouseButton(0)) << "the pointer still follows the finger";
}

TEST_F(InputTest, SeveralFingersAtOnceAndQuickTaps) {
    start();
    send(finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
    send(finger(SDL_FINGERDOWN, 22, 0.75f, 0.5f));
    frame();
    ASSERT_EQ(in().touches().size(), 2u);
    // The service gives out its own touch ids, so they are read back instead of being assumed to
    // equal SDL's 11 and 22. This relies on touches being listed in the order they began.
    int left = in().touches()[0].id, right = in().touches()[1].id;
    EXPECT_NE(left, right);
    send(finger(SDL_FINGERMOTION, 22, 0.8f, 0.5f));
    send(finger(SDL_FINGERUP, 11, 0.25f, 0.5f));
    frame();
    EXPECT_EQ(touch(in(), left)->phase, Touch::Ended);
    EXPECT_EQ(touch(in(), right)->phase, Touch::Moved);
    // 0.8 * 800 = 640, and halfway down a 600-high screen is 300 from either edge.
    EXPECT_EQ(touch(in(), right)->position, Vec2(640, 300));
    frame();
    EXPECT_EQ(in().touches().size(), 1u);

    // Down and up before a frame: the tap begins in one frame and ends in the next.
    send(finger(SDL_FINGERDOWN, 33, 0.5f, 0.5f));
    send(finger(SDL_FINGERUP, 33, 0.5f, 0.5f));
    frame();
    // The right finger is still down, so the tap makes two.
    ASSERT_EQ(in().touches().size(), 2u);
    const Touch* tap = nullptr;
    // The tap's id is not known in advance, so it is found as the touch that is not the right
    // finger.
    for (const Touch& t : in().touches())
        if (t.id != right) tap = &t;
    ASSERT_NE(tap, nullptr);
    // The id is copied because the next frame may change the list the pointer leads into.
    int tapId = tap->id;
    EXPECT_EQ(tap->phase, Touch::Began);
    frame();
    EXPECT_EQ(touch(in(), tapId)->phase, Touch::Ended);
}

TEST_F(InputTest, GamepadSticksTriggersAndButtonsMapToTheSameNames) {
    start();
    // SDL gives a stick pushed up a negative y, which the service turns into +1.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)); // stick pushed up
    // 3000 of 32767 is about 0.09, below the dead zone of 0.2, so Horizontal must read exactly 0.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000));   // inside the dead zone
    send(padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    send(padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
    send(padButton(SDL_CONTROLLER_BUTTON_A, true));
    frame();
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1) << "sticks are not smoothed; up is +1";
    EXPECT_EQ(in().getAxisRaw("Horizontal"), 0);
    // The left trigger works the negative side of Shift, so a full pull gives -1.
    EXPECT_FLOAT_EQ(in().getAxisRaw("Shift"), -1);
    EXPECT_EQ(in().getAxisRaw("Energy"), 1);
    EXPECT_TRUE(in().getButtonDown("Fire1"));
    // Events alone are enough for the pad to be counted; no device was opened for it.
    EXPECT_EQ(in().gamepadCount(), 1);
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 16384));
    frame();
    // 16384 is about half of full travel. Taking off the dead zone and stretching the rest back to
    // 1 gives 0.3 / 0.8 = 0.375, so the value grows from 0 at the zone's edge instead of jumping
    // to 0.2.
    EXPECT_NEAR(in().getAxisRaw("Horizontal"), (0.5f - 0.2f) / 0.8f, 1e-3) << "rescaled past the dead zone";
    send(padButton(SDL_CONTROLLER_BUTTON_BACK, true));
    frame();
    EXPECT_TRUE(in().backPressed());
    EXPECT_FALSE(in().rumble(1, 1, 0.2f)) << "no real gamepad is open";
}

// No key-up event is sent: the release and its up edge must come from the loss of focus alone, or
// W would stay held.
TEST_F(InputTest, FocusLossReleasesHeldKeys) {
    start();
    in().setKey("W", true);
    frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(e);
    frame();
    EXPECT_FALSE(in().getKey("W"));
    EXPECT_TRUE(in().getKeyUp("W"));
}

// Events that name a live window take its size in pixels, whatever size was set before.
TEST_F(InputTest, LiveWindowSizeFlipsAndScalesCoordinates) {
    // The dummy driver needs no display, and it has to be chosen before the video subsystem
    // starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* win = SDL_CreateWindow("input", 0, 0, 640, 400, SDL_WINDOW_HIDDEN);
    // GTEST_SKIP leaves the test at once, so the subsystem is shut down before it.
    if (!win) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << SDL_GetError();
    }
    start(); // the screen size is 800 x 600 until the window speaks
    Uint32 id = SDL_GetWindowID(win);
    SDL_Event shown{};
    shown.type = SDL_WINDOWEVENT;
    shown.window.event = SDL_WINDOWEVENT_SHOWN;
    shown.window.windowID = id;
    send(shown);
    // The new size applies as soon as the event is handled, without waiting for a frame.
    EXPECT_EQ(in().screenSize(), Vec2(640, 400));
    SDL_Event click = mouseButton(10, 100, true);
    click.button.windowID = id;
    send(click);
    SDL_Event f = finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    f.tfinger.windowID = id;
    send(f);
    frame();
    // The flip now uses the window's height: 400 - 100 = 300. With the earlier 600 it would have
    // been 500.
    EXPECT_EQ(in().mousePosition(), Vec2(10, 300));
    // Looked up by id because the click makes a touch too. The finger's fractions give 0.5 * 640 =
    // 320 and 400 - 200 = 200.
    EXPECT_EQ(touch(in(), 0)->position, Vec2(320, 200));
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
// Filled in by recordRumble, which SDL calls with this object's address as its user pointer.
struct RumbleLog {
    int calls = 0;
    Uint16 low = 0, high = 0;
};
int SDLCALL recordRumble(void* user, Uint16 low, Uint16 high) {
    auto* r = static_cast<RumbleLog*>(user);
    ++r->calls;
    r->low = low;
    r->high = high;
    // Zero tells SDL that the rumble succeeded.
    return 0;
}
} // namespace

// A vibration reaches a gamepad's motors through SDL; a virtual gamepad records them.
TEST_F(InputTest, VibrationRumblesAnOpenGamepad) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    RumbleLog log;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = &log;
    desc.Rumble = recordRumble;
    // On success this is a device index, which is what the "device added" event below carries; a
    // negative value means failure.
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    start();
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = index;
    send(added);
    frame();
    ASSERT_EQ(in().gamepadCount(), 1);

    for (bool rumbleOn : {true, false}) {
        SCOPED_TRACE(rumbleOn);
        // Assigning in place resets the counts but keeps the object's address, which the virtual
        // pad still holds.
        log = {};
        engine->settings().set("/device/rumble", rumbleOn);
        engine->device().vibrate();
        // With the setting off, the motors must not be called at all, not even with zero strength.
        EXPECT_EQ(log.calls, rumbleOn ? 1 : 0);
        if (rumbleOn) {
            EXPECT_GT(log.low, 30000);
            EXPECT_GT(log.high, 50000);
        }
        EXPECT_GT(engine->device().shakeAmount(), 0) << "the picture shakes either way";
    }
    // The engine belongs to the fixture and would outlive this body and its rumble log. Dropping
    // it here ends its use of the pad while the device, the SDL subsystem and the log still exist.
    engine.reset();
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A key on the wheel's axis (the switch-weapon keys) is one notch a press, as the wheel
// itself: held, it must not go on switching.
TEST_F(InputTest, AKeyOnTheWheelsAxisIsOneNotchAPress) {
    // An entry in the file replaces the default whole, so the wheel itself has to be named again
    // beside the two keys.
    start(
        R"({"input": {"bindings": {"Mouse ScrollWheel": {"mouse": "wheel", "positive": ["V"], "negative": ["Z"]}}}})");
    send(key(SDLK_v, true));
    frame();
    EXPECT_EQ(in().getAxisRaw("Mouse ScrollWheel"), 1);
    EXPECT_EQ(in().getAxis("Mouse ScrollWheel"), 1) << "not eased in over several frames";
    // V is still down. On an axis such as Horizontal a held key would go on reading 1.
    frame();
    EXPECT_EQ(in().getAxisRaw("Mouse ScrollWheel"), 0) << "held: no further notch";
    EXPECT_EQ(in().getAxis("Mouse ScrollWheel"), 0);
    // V is held as well, yet the result is -1 and not 0, because a key counts here just in the
    // frame of its press.
    send(key(SDLK_z, true));
    frame();
    EXPECT_EQ(in().getAxisRaw("Mouse ScrollWheel"), -1);
}

// The device the player worked last, for the texts that name controls: a key, a click or
// the wheel, a gamepad button or a stick pushed past its dead zone; not a stick resting
// inside it.
TEST_F(InputTest, TheDeviceInHandFollowsThePlayer) {
    start();
    // Before any input at all, the keyboard is the answer.
    EXPECT_EQ(in().lastDevice(), InputDevice::Keyboard);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    send(click);
    frame();
    EXPECT_EQ(in().lastDevice(), InputDevice::Mouse);
    send(padButton(SDL_CONTROLLER_BUTTON_A, true));
    frame();
    EXPECT_EQ(in().lastDevice(), InputDevice::Gamepad);
    send(key(SDLK_w, true));
    frame();
    EXPECT_EQ(in().lastDevice(), InputDevice::Keyboard);
    // The last device is the keyboard at this point, so a pad that merely reports a small drift
    // must not take over.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000)); // a stick at rest, inside the dead zone
    frame();
    EXPECT_EQ(in().lastDevice(), InputDevice::Keyboard);
    // 30000 is about 0.92 of full travel, well past the dead zone.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000));
    frame();
    EXPECT_EQ(in().lastDevice(), InputDevice::Gamepad);
}
