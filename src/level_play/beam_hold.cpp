// SPDX-License-Identifier: MIT
#include "level_play/beam_hold.h"

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace skylift {

// When the beam key is released in hold mode, taps the HUD's beam button, so switching off takes
// the same path as a player's tap.
SKY_CLASS(BeamHold, r) {
    r.field("beams", &BeamHold::beams);
    r.field("button", &BeamHold::button);
}

void BeamHold::update() {
    if (!engine().input().getButtonUp("Beam")) return;
    if (!engine().settings().is("accessibility", "beamMode", "hold")) return;
    bool on = false;
    for (auto& b : beams)
        if (b && b->activeSelf()) on = true;
    sky::SceneObject* o = button.get();
    // The tap toggles: with no beam shown it would switch one on.
    if (!on || !o || !o->activeInHierarchy()) return;
    if (auto* b = o->getBehaviour<sky::Button>(); b && b->reachable()) b->tap();
}

} // namespace skylift
