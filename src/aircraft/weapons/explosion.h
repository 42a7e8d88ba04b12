// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {

// A blast that pushes what stands around it (it deals no damage) and makes its sound.
class Explosion : public sky::Behaviour {
  public:
    int Force = 0;
    int Radius = 0;
    std::vector<std::string> Sounds;

    void start() override;
    bool reusable() const override { return true; }
};

} // namespace Aerokit::Weapons
