// SPDX-License-Identifier: MIT
#pragma once
#include "platform/effects/particle_system.h"

namespace Aerokit::Controllers {

// Ground dust under the helicopter: strongest at touchdown, thinning out with height.
class DustAirController : public sky::Behaviour {
  public:
    sky::Ref<sky::ParticleSystem> DustParticleSystem;
    float MaxDustDistance = 10;
    float _intensity = 1;
    float _sensitive = 0.2f;
    sky::Color color{1, 1, 1, 1};
    float engine = 0; // the engine value of the last step

    float Intensity() const { return _intensity; }
    void Intensity(float value);
    float Sensitive() const { return _sensitive; }
    void Sensitive(float value);

    void ProgressEngineValue(float engineValue) { engine = engineValue; }
    void VisualizeDustGround(float distance, sky::Vec3 point);

    void start() override;
};

} // namespace Aerokit::Controllers
