// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Tumbles a prop about two axes at once.
class LoopRotate : public sky::Behaviour {
  public:
    void start() override;
};

} // namespace skylift
