// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {

// Throws debris copies around itself (and makes its sound) when it starts.
class ExplosionObject : public sky::Behaviour {
  public:
    sky::Vec3 Force{0};
    std::string Prefab; // debris template
    int Num = 0;
    int Scale = 20;
    std::vector<std::string> Sounds;
    float LifeTimeObject = 2.0f;
    bool RandomScale = false;

    void start() override;
    bool reusable() const override { return true; }
};

} // namespace Aerokit::Weapons
