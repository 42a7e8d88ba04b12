// SPDX-License-Identifier: MIT
#include "level_play/exhaust_smoke.h"

#include <cmath>

#include "aircraft/controllers/exhaust_controller.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"

namespace skylift {

namespace {
sky::Color mix(const sky::Color& a, const sky::Color& b, float t) {
    return sky::Color(sky::math::lerp(a.r, b.r, t), sky::math::lerp(a.g, b.g, t),
                      sky::math::lerp(a.b, b.b, t), sky::math::lerp(a.a, b.a, t));
}
} // namespace

void ExhaustSmoke::start() {
    exhaust_ = sky::Ref<Aerokit::Controllers::ExhaustController>(
        getBehaviourInChildren<Aerokit::Controllers::ExhaustController>(true));
}

// A health of 0 gives `damagedStart` and 1 gives `cleanStart`, with anything outside that range
// clamped first. With the default colours, h = 0.5 gives an alpha halfway between 0.8 and 0.3,
// which is 0.55.
sky::Color ExhaustSmoke::startAt(float h) const {
    return mix(damagedStart, cleanStart, sky::math::clamp01(h));
}

// Both default end colours have an alpha of 0, so health changes only the shade the smoke fades
// through.
sky::Color ExhaustSmoke::endAt(float h) const {
    return mix(damagedEnd, cleanEnd, sky::math::clamp01(h));
}

void ExhaustSmoke::update() {
    const play* p = GameManager::of(world()).playScript;
    if (!exhaust_ || !p || !p->UFOfilling) return;
    const float h = sky::math::clamp01(hud::clipWidth(p->UFOfilling.get()));
    // `shown_` starts at -1, so the first reading always gets through. It moves only when colours
    // are written, so a slow drift adds up until it passes the threshold.
    if (std::abs(h - shown_) < 1e-3f) return;
    shown_ = h;
    for (const auto& ps : exhaust_->Exhaust)
        if (ps) {
            ps->startColor = startAt(h);
            ps->endColor = endAt(h);
        }
}

SKY_CLASS(ExhaustSmoke, r) {
    r.field("cleanStart", &ExhaustSmoke::cleanStart);
    r.field("cleanEnd", &ExhaustSmoke::cleanEnd);
    r.field("damagedStart", &ExhaustSmoke::damagedStart);
    r.field("damagedEnd", &ExhaustSmoke::damagedEnd);
}

} // namespace skylift
