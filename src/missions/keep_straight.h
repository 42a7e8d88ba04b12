// SPDX-License-Identifier: MIT
#pragma once
// Levels its object: pitch and roll go, the heading stays. Scene events send it
// "Straight"; a traffic car on the same object calls it after it was put back on the road.
#include "platform/scene/behaviour.h"

namespace skylift {

class KeepStraight : public sky::Behaviour {
  public:
    void awake() override;
    void Straight();
};

} // namespace skylift
