// SPDX-License-Identifier: MIT
#pragma once
// Shows on the lift button whether the beam is on: its face colour, a lit ring around it
// and a caption. It reads the craft's lift effects, so any way of switching the beam
// (tap, key, gamepad, the level code) shows the same.
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class LiftButtonState : public sky::Behaviour {
  public:
    std::vector<sky::Ref<sky::SceneObject>> effects; // the craft's lift effects ("P", "P2")
    sky::Ref<sky::SceneObject> ring;                 // shown while on
    sky::Ref<sky::SceneObject> caption;              // a text: onText or offText
    sky::Color onColor{0.18f, 0.8f, 0.44f, 1};
    sky::Color offColor{0.95f, 0.61f, 0.07f, 1};
    std::string onText = "BEAM ON";
    std::string offText = "BEAM OFF";

    void update() override;
    bool beamOn() const;

  private:
    int shown_ = -1;
};

} // namespace skylift
