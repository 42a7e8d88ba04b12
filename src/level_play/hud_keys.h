#pragma once
// Keyboard shortcuts for the HUD's buttons, for players at a desk: a key taps the first
// of its buttons that is shown, as a finger would (refused while it is disabled).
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
