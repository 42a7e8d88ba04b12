// SPDX-License-Identifier: MIT
#include "aircraft/controllers/dust_air_controller.h"

namespace Aerokit::Controllers {

namespace m = sky::math;

// Fades the dust by distance to the ground. start() takes the particle system's tint but uses
// _intensity as its alpha, and VisualizeDustGround() writes that tint back with a blended alpha.
// ProgressEngineValue() has to run first in a step, or the blend uses the previous engine value.
void DustAirController::Intensity(float value) {
    _intensity = m::clamp01(value);
    color.a = _intensity;
}

void DustAirController::Sensitive(float value) {
    _sensitive = m::clamp01(value);
}

void DustAirController::start() {
    if (!DustParticleSystem) return;
    sky::Color c = DustParticleSystem->startColor;
    color = sky::Color(c.r, c.g, c.b, _intensity);
}

void DustAirController::VisualizeDustGround(float distance, sky::Vec3 point) {
    if (!DustParticleSystem) return;
    sky::SceneObject& o = DustParticleSystem->sceneObject();
    bool show = MaxDustDistance > distance;
    if (o.activeSelf() != show) o.setActive(show);
    if (!show) return;
    o.transform().setPosition(point);
    float t = MaxDustDistance != 0 ? m::clamp01(distance / MaxDustDistance) : 0.f;
    // With color.a 1, engine 0.8 and _sensitive 0.2, a distance of 5 out of 10 gives t = 0.5 and
    // an alpha of 0.5.
    float alpha = m::lerp(color.a * engine, color.a * _sensitive, t);
    DustParticleSystem->startColor = sky::Color(color.r, color.g, color.b, alpha);
}

SKY_CLASS_NAMED(DustAirController, "DustAirController", r) {
    using D = DustAirController;
    r.field("DustParticleSystem", &D::DustParticleSystem);
    r.field("MaxDustDistance", &D::MaxDustDistance);
    r.field("_intensity", &D::_intensity);
    r.field("_sensitive", &D::_sensitive);
    r.field("color", &D::color);
    r.field("engine", &D::engine);
}

} // namespace Aerokit::Controllers
