// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/effects/particle_system.h"

namespace Aerokit::Controllers {

// Shows the exhaust plumes while the engine runs.
class ExhaustController : public sky::Behaviour {
  public:
    std::vector<sky::Ref<sky::ParticleSystem>> Exhaust;

    void VisualizeExhaustAir(float engineValue);
};

} // namespace Aerokit::Controllers
