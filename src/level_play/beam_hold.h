// SPDX-License-Identifier: MIT
#pragma once
// The lift beam in the hold mode ("/accessibility/beamMode" "hold"): the beam key
// switches it on as in the toggle mode (HudKeys), and letting go switches it off again.
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class BeamHold : public sky::Behaviour {
  public:
    std::vector<sky::Ref<sky::SceneObject>> beams; // the craft's beam effects; any shown = on
    sky::Ref<sky::SceneObject> button;             // the HUD's beam button
    void update() override;
};

} // namespace skylift
