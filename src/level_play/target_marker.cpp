#include "level_play/target_marker.h"

#include <cmath>
#include <cstdio>

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/landing_phase.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/hud_canvas.h"

namespace skylift {

void TargetMarker::start() {
    untilRefresh_ = 0;
    if (pickupArrow) pickupArrow->setActive(false);
    if (landingArrow) landingArrow->setActive(false);
}

void TargetMarker::refresh() {
    sky::Engine& e = engine();
    pickups_.clear();
    for (const char* tag : {"Men", "Animal"})
        for (sky::SceneObject* o : e.findAllWithTag(tag))
            pickups_.emplace_back(o);
    cam_ = sky::Ref<sky::Camera>(sky::Camera::main(e));
    spot_.reset();
    if (!phasesFound_) {
        phasesFound_ = true;
        for (LandingPhase* lp : e.findBehaviours<LandingPhase>(true))
            phases_.emplace_back(lp);
    }
    for (const auto& ref : phases_) {
        const LandingPhase* lp = ref.get();
        if (!lp || !lp->sceneObject().activeInHierarchy() || lp->sceneObject().destroyed()) continue;
        for (const auto& s : lp->spots)
            if (s && s->activeInHierarchy()) spot_ = s;
    }
}

bool TargetMarker::edgePlacement(sky::Vec3 v, sky::Vec2 half, sky::Vec2 margin, sky::Vec2& pos,
                                 float& angle) {
    const bool inFront = v.z > 0;
    if (inFront && v.x > 0.03f && v.x < 0.97f && v.y > 0.05f && v.y < 0.95f) return false;
    sky::Vec2 d((v.x * 2 - 1) * half.x, (v.y * 2 - 1) * half.y);
    // Behind the camera the projection mirrors: turn it back, and lean it downwards.
    if (!inFront) d = -d;
    if (glm::length(d) < 1e-4f) d = sky::Vec2(0, -1);
    const float ex = std::max(0.05f, half.x - margin.x), ey = std::max(0.05f, half.y - margin.y);
    const float t = std::min(std::fabs(d.x) > 1e-6f ? ex / std::fabs(d.x) : 1e9f,
                             std::fabs(d.y) > 1e-6f ? ey / std::fabs(d.y) : 1e9f);
    pos = d * t;
    // The arrow sprite points up (+y); turn it towards d.
    angle = std::atan2(d.y, d.x) * sky::math::kRad2Deg - 90.f;
    return true;
}

void TargetMarker::place(sky::SceneObject* arrow, const sky::SceneObject* target, sky::Camera& cam) {
    if (!arrow) return;
    sky::HudCanvas* canvas = arrow->getBehaviourInParent<sky::HudCanvas>();
    if (!target || !canvas || !player) {
        if (arrow->activeSelf()) arrow->setActive(false);
        return;
    }
    const sky::Vec3 at = target->transform().position();
    const sky::Vec4 vp = cam.viewportPixels();
    const sky::Vec3 s = cam.worldToScreenPoint(at + sky::Vec3(0, 2, 0));
    const sky::Vec3 v(vp.z > 0 ? (s.x - vp.x) / vp.z : 0.5f, vp.w > 0 ? (s.y - vp.y) / vp.w : 0.5f, s.z);
    sky::Vec2 pos;
    float angle = 0;
    const bool off = edgePlacement(v, canvas->halfExtents(), margin, pos, angle);
    if (arrow->activeSelf() != off) arrow->setActive(off);
    if (!off) return;
    arrow->transform().setLocalPosition(sky::Vec3(pos, 0));
    if (sky::Transform* icon = arrow->transform().find("Icon"))
        icon->setLocalEulerAngles(sky::Vec3(0, 0, angle));
    if (sky::Transform* label = arrow->transform().find("Distance")) {
        const float metres = glm::length(at - player->transform().position());
        char buf[24];
        std::snprintf(buf, sizeof buf, "%d m", static_cast<int>(metres));
        hud::setText(&label->sceneObject(), buf);
    }
}

void TargetMarker::update() {
    untilRefresh_ -= engine().time().unscaledDeltaTime;
    if (untilRefresh_ <= 0) {
        refresh();
        untilRefresh_ = refreshSeconds;
    }
    sky::Camera* cam = cam_.get();
    const GameManager& gm = GameManager::Instance();
    const play* p = play::playScript;
    const bool running = p && p->levelStarted && !gm.game_over && !gm.level_completed && !gm.pause;
    if (!cam || !player || !running) {
        if (pickupArrow && pickupArrow->activeSelf()) pickupArrow->setActive(false);
        if (landingArrow && landingArrow->activeSelf()) landingArrow->setActive(false);
        return;
    }
    const sky::Vec3 from = player->transform().position();
    const sky::SceneObject* nearest = nullptr;
    float best = 1e30f;
    for (const auto& r : pickups_) {
        const sky::SceneObject* o = r.get();
        if (!o || !o->activeInHierarchy() || o == (p ? p->liftable.get() : nullptr)) continue;
        const float d = glm::length(o->transform().position() - from);
        if (d < best) {
            best = d;
            nearest = o;
        }
    }
    place(pickupArrow.get(), nearest, *cam);
    place(landingArrow.get(), spot_ && spot_->activeInHierarchy() ? spot_.get() : nullptr, *cam);
}

SKY_CLASS(TargetMarker, r) {
    r.field("player", &TargetMarker::player);
    r.field("pickupArrow", &TargetMarker::pickupArrow);
    r.field("landingArrow", &TargetMarker::landingArrow);
    r.field("margin", &TargetMarker::margin);
    r.field("refreshSeconds", &TargetMarker::refreshSeconds);
}

} // namespace skylift
