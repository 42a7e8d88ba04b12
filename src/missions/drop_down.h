// SPDX-License-Identifier: MIT
#pragma once
// On every pick-up object: remembers where it stood, spins while lifted and sinks back
// when dropped.
#include "platform/scene/behaviour.h"

namespace skylift {

class DropDown : public sky::Behaviour {
  public:
    bool rotate = false;
    float s = 0;

    void start() override;
    void update() override;
    void Drop();
};

} // namespace skylift
