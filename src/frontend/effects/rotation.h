// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Spins a prop slowly for a very long time.
class Rotation : public sky::Behaviour {
  public:
    void start() override;
};

} // namespace skylift
