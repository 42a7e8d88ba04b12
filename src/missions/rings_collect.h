// SPDX-License-Identifier: MIT
#pragma once
// On every ring of a chain: flying through the shown ring hides it and shows the next
// one, which is found by how many rings were passed so far, not by this ring's name.
#include "platform/scene/behaviour.h"

namespace skylift {

class rings_collect : public sky::Behaviour {
  public:
    bool once = false;
    sky::Ref<sky::SceneObject> tmpx;

    void onTriggerEnter(sky::Collider& other) override;

  private:
    void reportGap(const sky::SceneObject* chain, int missing) const;
};

} // namespace skylift
