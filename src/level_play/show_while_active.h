// SPDX-License-Identifier: MIT
#pragma once
// Shows `shown` exactly while `source` is active. The rescue notice's state lives where
// the pick-up code switches it (beside the pause button); what the player reads is drawn
// elsewhere, clear of the controls.
#include "platform/scene/behaviour.h"

namespace skylift {

class ShowWhileActive : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> source;
    sky::Ref<sky::SceneObject> shown;

    void lateUpdate() override;
};

} // namespace skylift
