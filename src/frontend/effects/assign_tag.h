// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"
#include <string>

namespace skylift {

// Tags its object when it starts.
class AssignTag : public sky::Behaviour {
  public:
    std::string tag;
    void start() override;
};

} // namespace skylift
