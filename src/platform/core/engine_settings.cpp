// SPDX-License-Identifier: MIT
// The engine's settings, declared once: the settings file, the command line, `--help`
// and the README's table are made from this list.
#include "platform/core/setting_declaration.h"

namespace sky {

namespace {

// The engine's own names: the two move axes, the mouse, the actions its UI reads
// (confirm, cancel, the back key, moving the focus) and its window's full-screen and
// screenshot keys. The game adds its own actions'
// defaults to the same table (DeclareTableEntries).
const char* kBindings = R"({
  "Horizontal": {"negative": ["A", "Left"], "positive": ["D", "Right"], "gamepadAxis": "leftx"},
  "Vertical": {"negative": ["S", "Down"], "positive": ["W", "Up"], "gamepadAxis": "lefty", "invert": true},
  "Mouse ScrollWheel": {"mouse": "wheel"},
  "Mouse X": {"mouse": "x", "scale": 0.1},
  "Mouse Y": {"mouse": "y", "scale": 0.1},
  "Submit": {"positive": ["Return", "Keypad Enter"], "gamepadPositive": ["a"]},
  "Cancel": {"positive": ["Escape"], "gamepadPositive": ["b"]},
  "Back": {"positive": ["Escape", "AC Back"], "gamepadPositive": ["back", "b"]},
  "UiUp": {"positive": ["Up"], "gamepadPositive": ["dpup"]},
  "UiDown": {"positive": ["Down"], "gamepadPositive": ["dpdown"]},
  "UiLeft": {"positive": ["Left"], "gamepadPositive": ["dpleft"]},
  "UiRight": {"positive": ["Right"], "gamepadPositive": ["dpright"]},
  "FullScreen": {"positive": ["F11"]},
  "Screenshot": {"positive": ["F12"]}
})";

// Seconds a simulated network may be told to wait: long enough for any test, short of silly.
constexpr double kLongest = 600;

} // namespace

// Builds the whole list afresh on each call, parsing kBindings again; that text must stay valid
// JSON, since a parse error would throw from here. A numeric entry gives its default, then the
// lowest and highest value, then its help text. Where -1 stands for "not set" (window position,
// the two networks' fill rates, loadLatencyMax) the lower bound is -1 as well, so that the default
// lies within its own range. With loadLatency at 0.5 and loadLatencyMax at -1 the maximum is not
// above the latency, so answers take a fixed time. An empty first name in withOption leaves vsync
// only its off switch.
std::vector<SettingDeclaration> engineSettings() {
    return {
        flagSetting("/window/fullscreen", false, "open the window full screen")
            .withOption("--fullscreen", "--windowed"),
        wholeSetting("/window/width", 1280, 64, 16384, "window width in pixels").withOption("--width"),
        wholeSetting("/window/height", 720, 64, 16384, "window height in pixels").withOption("--height"),
        wholeSetting("/window/x", -1, -1, 16384, "where the window's left edge was last; -1: centred"),
        wholeSetting("/window/y", -1, -1, 16384, "where the window's top edge was last; -1: centred"),
        flagSetting("/window/vsync", true, "draw with the display's refresh").withOption("", "--no-vsync"),
        flagSetting("/window/pauseOnFocusLoss", true,
                    "pause and mute the game while its window is not in front"),
        wholeSetting("/graphics/batchTriangles", 15000, 0, 10'000'000,
                     "triangles handed to the graphics driver at a time; less memory with a software "
                     "renderer; 0: a whole frame at once")
            .notWritten(),
        numberSetting("/audio/master", 1, 0, 1, "master volume"),
        numberSetting("/audio/music", 1, 0, 1, "music volume"),
        numberSetting("/audio/effects", 1, 0, 1, "sound effects volume"),
        textSetting("/audio/device", "", "the audio output device by name; empty: the system's default"),
        flagSetting("/audio/headlessDevice", false, "open an audio device even without a window")
            .notWritten(),
        numberSetting("/ui/scale", 1, 0.5, 3, "size of menus and the HUD"),
        flagSetting("/accessibility/reducedShake", false, "shake the camera less on a jolt"),
        flagSetting("/accessibility/largeHudText", false, "larger HUD text"),
        flagSetting("/device/launchLinks", true, "open links in the browser (off: only log them)"),
        flagSetting("/device/rumble", true, "rumble the gamepad on a jolt"),
        numberSetting("/input/gamepadDeadzone", 0.2, 0, 0.9,
                      "how far a gamepad stick moves before it counts"),
        tableSetting("/input/bindings", nlohmann::json::parse(kBindings),
                     "keys, mouse and gamepad controls of each action; an entry replaces its default whole"),
        flagSetting("/ads/enabled", true, "show ads (off: the ad networks act as if offline)"),
        numberSetting("/ads/fillRate", 1, 0, 1, "simulated ads: share of requests both networks serve")
            .notWritten(),
        numberSetting("/ads/novaFillRate", -1, -1, 1, "simulated ads: share Nova serves; -1 follows fillRate")
            .notWritten(),
        numberSetting("/ads/vexaFillRate", -1, -1, 1, "simulated ads: share Vexa serves; -1 follows fillRate")
            .notWritten(),
        numberSetting("/ads/loadLatency", 0.5, 0, kLongest,
                      "simulated ads: seconds a network takes to answer")
            .notWritten(),
        numberSetting("/ads/loadLatencyMax", -1, -1, kLongest,
                      "simulated ads: above loadLatency, answers take a random time up to this")
            .notWritten(),
        numberSetting("/ads/initDelay", 0.3, 0, kLongest, "simulated ads: seconds the networks take to start")
            .notWritten(),
        flagSetting("/ads/offline", false, "simulated ads: no connection").notWritten(),
        flagSetting("/ads/consentRequired", false, "simulated ads: this device must ask for consent")
            .notWritten(),
        flagSetting("/ads/vexaSupported", true, "simulated ads: the Vexa network runs on this device")
            .notWritten(),
        numberSetting("/ads/showFailRate", 0, 0, 1,
                      "simulated ads: share of opened full-screen ads that break off")
            .notWritten(),
        numberSetting("/ads/adLifetime", 0, 0, 86400,
                      "simulated ads: seconds a loaded ad stays showable; 0: for ever")
            .notWritten(),
        numberSetting("/ads/interstitialCloseDelay", 3, 0, kLongest,
                      "simulated ads: seconds before an interstitial can be closed")
            .notWritten(),
        numberSetting("/ads/rewardedSeconds", 5, 0, kLongest,
                      "simulated ads: length of a rewarded ad in seconds")
            .notWritten(),
        numberSetting("/ads/videoSeconds", 8, 0, kLongest, "simulated ads: length of a Vexa video in seconds")
            .notWritten(),
        numberSetting("/ads/headlessAutoClose", 0, 0, kLongest,
                      "simulated ads, headless: seconds after which an ad closes itself; 0: never")
            .notWritten(),
    };
}

} // namespace sky
