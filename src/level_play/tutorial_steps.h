// SPDX-License-Identifier: MIT
#pragma once
// The first flight's tutorial, stepped through the first rescue: switch the beam on (the
// panel beside the beam button), hover over a beacon until the rescue is drawn up (low in
// the middle, under the craft), and the delivery (a last word that goes by itself). Each
// step has its own text, corner and place; the beam switched off again goes back to the
// first step. The countdown holds while the panel is up.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/ui_anchor.h"

namespace skylift {

class TutorialSteps : public sky::Behaviour {
  public:
    enum Step { Beam = 0, Hover = 1, Delivered = 2 };

    std::vector<sky::Ref<sky::SceneObject>> beams; // the craft's beam effects: one shows while it is on
    sky::Ref<sky::SceneObject> text;               // carries the TextMesh the step's words go to
    std::vector<std::string> texts;                // one per step; {Action} names a control
    std::vector<sky::UiAnchorPoint> anchors;       // one per step
    std::vector<sky::Vec3> places;                 // one per step, from its anchor
    sky::Ref<sky::SceneObject> touchControls;      // while these show, `touchPlaces` hold
    std::vector<sky::Vec3> touchPlaces;            // one per step: clear of the touch pads
    float deliveredFor = 4;                        // seconds the last word stays
    int step = Beam;
    int quota = 0; // pick-ups left when the tutorial came up

    void onEnable() override;
    void update() override;

  private:
    void show(int s);
    void place();
    bool beamOn() const;
    float shownAt_ = 0;
    bool touchPlaced_ = false;
};

} // namespace skylift
