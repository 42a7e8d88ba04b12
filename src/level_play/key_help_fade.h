// SPDX-License-Identifier: MIT
#pragma once
// The flight's key help fades away once the player has had a minute of flight to read it,
// so it no longer covers the ground; the help key brings it back for a few seconds. The
// time counts only while the flight HUD is up (not on the task, pause or end screens).
#include <string>

#include "platform/ui/ui_element.h"

namespace skylift {

class KeyHelpFade : public sky::UiElement {
  public:
    float shownFor = 60;   // seconds of flight before it fades
    float fadeTime = 1.5f; // seconds the fade takes
    float againFor = 8;    // seconds the help key shows it again
    std::string key = "H"; // the key that brings it back
    float left = 60;       // seconds it is still shown (the fade is the last fadeTime)

    void start() override;
    void update() override;
    void modify(const sky::UiXform& parent, sky::UiXform& self) override;

    // How opaque the help is with `left` seconds to go.
    float alpha() const;
};

} // namespace skylift
