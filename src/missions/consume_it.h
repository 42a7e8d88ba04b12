// SPDX-License-Identifier: MIT
#pragma once
// On the capture zone: a lifted pick-up that reaches it is delivered. One lifted off to
// the side of the craft rises to the top of the lift zone and bobs there, lifted and
// dropped by turns; when the craft moves over it, it may come into the capture zone on a
// dropping frame, so the one being lifted is also taken once it is lifted inside.
#include "platform/scene/behaviour.h"

namespace skylift {

class ConsumeIt : public sky::Behaviour {
  public:
    void onTriggerEnter(sky::Collider& other) override;
    void onTriggerStay(sky::Collider& other) override;

  private:
    void capture(sky::SceneObject& o);
};

} // namespace skylift
