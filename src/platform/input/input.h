// SPDX-License-Identifier: MIT
#pragma once
// Named engine axes and buttons (keys, mouse, gamepads), the back key, the pointer, and
// the on-screen controls' virtual axes and buttons. A virtual control falls back to the
// engine axis or button of the same name while no on-screen control registered it.
//
// The bindings come from the settings ("/input/bindings"). Each entry names, for one
// axis or button: "positive" and "negative" keys (SDL key names), "mouseButtons"
// (0 left, 1 right, 2 middle), "gamepadPositive" / "gamepadNegative" buttons and
// "gamepadAxis" / "gamepadAxisNegative" (SDL game controller names: "a", "back",
// "leftshoulder", "leftx", "lefttrigger", ...), "invert", "mouse" ("x", "y", "wheel")
// with its "scale", and the key smoothing "sensitivity", "gravity" (units per second)
// and "snap".
//
// Edges (getKeyDown, getButtonUp, ...) belong to the frame whose beginFrame follows the
// event, so a press and release that both arrive between two frames still show a down
// and an up edge in the next frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/math.h"
#include "platform/input/input_tape.h"

namespace sky {

struct EngineOptions;
class RunControl;
struct Time;
class Log;
class Settings;

struct Touch {
    int id = 0;
    Vec2 position{0}; // window pixels, origin bottom-left
    enum Phase { Began, Moved, Stationary, Ended } phase = Began;
};

// What the player worked last, so that texts name the controls in hand.
enum class InputDevice { Keyboard, Mouse, Gamepad };

class Input : public EngineModule {
  public:
    // The touch made from the left mouse button, so on-screen controls work with a mouse.
    static constexpr int kMouseTouchId = -1;

    // `run` says which frames stand still (they are no frames of a recorded run).
    Input(const EngineOptions& opts, Log& log, Settings& settings, const Time& time, const RunControl& run);
    ~Input() override;

    // Axes (-1..1) and buttons by the names of "/input/bindings": the engine's
    // ("Horizontal", "Vertical", "Mouse X", "Submit", ...) and the game's own.
    // getAxis moves key input smoothly towards its target; getAxisRaw does not.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    bool hasBinding(std::string_view name) const;
    // Keys by SDL name ("Escape", "W", "Space", "Left Shift"); case is ignored.
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    // The "Back" binding (Escape, the gamepad's back button) pressed this frame.
    bool backPressed() const;
    Vec2 mousePosition() const; // window pixels, origin bottom-left
    Vec2 mouseDelta() const;    // pixels moved during the last frame
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    const std::vector<Touch>& touches() const;
    // The window's size in pixels, used to flip y and to scale finger coordinates when
    // an event does not name a live window.
    void setScreenSize(Vec2 pixels);
    Vec2 screenSize() const;

    // The on-screen joystick kit's registry.
    void registerVirtualAxis(std::string_view name);
    void unregisterVirtualAxis(std::string_view name);
    void registerVirtualButton(std::string_view name);
    void unregisterVirtualButton(std::string_view name);
    bool virtualAxisRegistered(std::string_view name) const;
    bool virtualButtonRegistered(std::string_view name) const;
    void setVirtualAxis(std::string_view name, float value);
    void setVirtualButton(std::string_view name, bool down);
    float virtualAxis(std::string_view name) const;
    bool virtualButton(std::string_view name) const;
    bool virtualButtonDown(std::string_view name) const;
    bool virtualButtonUp(std::string_view name) const;

    // Injection, for the window's event pump and the driver.
    void setKey(std::string_view key, bool down);
    void setMouse(Vec2 pos, int button, bool down);
    void setMousePosition(Vec2 pos);
    void addScroll(float amount);
    // The window passes every SDL event here (an SDL_Event*; kept opaque so that no game
    // file sees SDL).
    void handleEvent(const void* sdlEvent);

    // A modal screen (the settings) mutes the game's reading of every binding and key:
    // they answer 0 and false while it is open, and the screen itself reads through the
    // unmuted calls below. Touches and the pointer stay, for the screen's own buttons.
    void setMuted(bool m) { muted_ = m; }
    bool muted() const { return muted_; }
    bool unmutedButtonDown(std::string_view name) const;
    // Takes this frame's press of a binding away from everyone who asks after it (the
    // focus service moved or pressed with it; a screen's shortcut must not act on it too).
    void consumeButtonDown(std::string_view name);
    // The SDL name of a key / the SDL game controller name of a gamepad button pressed
    // this frame, or empty: for rebinding ("press the new key"). Never muted.
    std::string_view keyPressed() const;
    std::string_view gamepadButtonPressed() const;
    // Whether SDL knows a key / gamepad button of that name.
    static bool isKeyName(std::string_view name);
    static bool isGamepadButtonName(std::string_view name);

    // The device of the last key, mouse button or wheel, or gamepad button or stick the
    // player worked (pointer motion alone does not count); the keyboard at first.
    InputDevice lastDevice() const { return lastDevice_; }
    void setLastDevice(InputDevice d) { lastDevice_ = d; }

    // Rumbles every open gamepad (strengths 0..1); false when none could.
    bool rumble(float lowFrequency, float highFrequency, float seconds);
    int gamepadCount() const;
    // Re-reads "/input/bindings" from the settings.
    void reloadBindings();

    void beginFrame() override;

    // Replays: the tape records each frame's input, or plays it back in place of the
    // devices (their events are then set aside). While the playback is held (a viewer
    // paused it) the devices count again and the tape waits.
    InputTape& tape() { return tape_; }
    void holdTape(bool held) { tapeHeld_ = held; }
    bool tapeHeld() const { return tapeHeld_; }
    // The devices' events reach the game (no playback, or one that is held or over).
    bool devicesLive() const { return !tape_.playing() || tapeHeld_ || tape_.finished(); }
    // A key, button, click or touch of the devices that was set aside since the last
    // call (someone watching a playback wants it paused).
    bool takeLivePress() {
        bool p = livePress_;
        livePress_ = false;
        return p;
    }

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    Log& log_;
    Settings& settings_;
    const Time& time_;
    const RunControl& run_;
    std::unique_ptr<Impl> impl_;
    bool muted_ = false;
    InputDevice lastDevice_ = InputDevice::Keyboard;
    InputTape tape_;
    bool tapeHeld_ = false;
    bool livePress_ = false;
};

} // namespace sky
