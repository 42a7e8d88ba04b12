// SPDX-License-Identifier: MIT
#pragma once
// A text that names controls, made from the live bindings: "{Forward|Back} forward, back"
// reads "W/S forward, back" at the keyboard, "I/S ..." once Forward is rebound to I, and
// "left stick forward, back" after the player touched the gamepad. `{Action}` names one
// action by its label on the controls page; `{A|B}` a pair, as one stick when both sides
// are the same stick. Mouse controls are named while the mouse was used last, for the
// actions that have one. The text goes to the text element on the same object and is
// made again whenever the settings or the device in hand change.
#include <cstdint>
#include <string>

#include "platform/input/input.h"
#include "platform/scene/behaviour.h"

namespace sky {
class Translator;
}

namespace skylift {

class ControlsText : public sky::Behaviour {
  public:
    std::string format; // the text with its {placeholders}

    void start() override;
    void update() override;
    // Another text for the same element (a tutorial's next step), made at once.
    void setFormat(std::string f);

    // `format` filled for the bindings given and the device in hand (for tests too).
    // With a translator, the names of keys, buttons and sticks are in its language.
    static std::string fill(const std::string& format, const nlohmann::json& bindings,
                            sky::InputDevice device, const sky::Translator* translator = nullptr);

  private:
    void refresh();
    uint64_t revision_ = 0;
    sky::InputDevice device_ = sky::InputDevice::Keyboard;
    bool made_ = false;
};

} // namespace skylift
