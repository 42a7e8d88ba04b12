// SPDX-License-Identifier: MIT
#pragma once
// A drop that lets an object fall by physics instead of sinking back.
#include "platform/scene/behaviour.h"

namespace skylift {

class DropIt : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> Liftable;
    void Drop(sky::SceneObject* g);
};

} // namespace skylift
