// SPDX-License-Identifier: MIT
#pragma once
// Keyboard shortcuts for the HUD's buttons, for players at a desk: a key taps the first
// of its buttons that a finger could press now: shown on the screen, not covered by
// another panel, enabled and interactable.
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class HudKeys : public sky::Behaviour {
  public:
    std::vector<std::string> keys; // input bindings ("Submit") or SDL key names, one per entry
    std::vector<sky::Ref<sky::SceneObject>> buttons; // the button each binding taps
    void update() override;
};

} // namespace skylift
