// SPDX-License-Identifier: MIT
// The craft's actions and the in-flight switch of the touch controls, with their default
// keys, mouse buttons and gamepad controls, added to the engine's "/input/bindings" beside
// its move axes and UI actions.
#include "platform/core/setting_declaration.h"

namespace skylift {

namespace {

// The turn keys let go fast ("gravity" 12): the craft's yaw is damped hard, and a key
// axis that eased out over a third of a second would keep turning it after release.
const sky::DeclareTableEntries kCraftBindings("/input/bindings", nlohmann::json::parse(R"({
  "TurnForce": {"negative": ["E"], "positive": ["Q"], "gamepadAxis": "rightx", "invert": true,
                "gravity": 12},
  "Shift": {"positive": ["Left Shift", "Space"], "negative": ["Left Ctrl", "C"],
            "gamepadAxis": "righttrigger", "gamepadAxisNegative": "lefttrigger"},
  "Energy": {"positive": ["R"], "negative": ["F"],
             "gamepadPositive": ["rightshoulder"], "gamepadNegative": ["leftshoulder"]},
  "Slow": {"positive": ["X"], "gamepadPositive": ["y"]},
  "Beam": {"positive": ["B"], "gamepadPositive": ["leftstick"]},
  "Fire1": {"positive": ["Return"], "mouseButtons": [0], "gamepadPositive": ["a"]},
  "Fire2": {"positive": ["Left Alt"], "mouseButtons": [1], "gamepadPositive": ["x"]},
  "ControlsMode": {"positive": ["Tab"]}
})"));

} // namespace

} // namespace skylift
