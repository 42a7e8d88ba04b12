// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Hides its object 8 s after it first starts.
class FalseThis : public sky::Behaviour {
  public:
    void start() override;
    void False();
};

} // namespace skylift
