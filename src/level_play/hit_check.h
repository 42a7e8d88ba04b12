// SPDX-License-Identifier: MIT
#pragma once
// A short-lived object that removes itself on its first collision or after 6 s.
#include "platform/scene/behaviour.h"

namespace skylift {

class HitCheck : public sky::Behaviour {
  public:
    void start() override;
    void onCollisionEnter(const sky::Collision& collision) override;
    void DestroyThis();
};

} // namespace skylift
