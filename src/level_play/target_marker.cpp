// SPDX-License-Identifier: MIT
#include "level_play/target_marker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level_play/game_manager.h"
#include "level_play/landing_phase.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/hud_canvas.h"
#include "platform/ui/object_text.h"

namespace skylift {

namespace {

// How far from the middle an edge arrow stands each way: half the HUD less the margin.
sky::Vec2 edgeLimits(sky::Vec2 half, sky::Vec2 margin) {
    return glm::max(half - margin, sky::Vec2(0.05f));
}

// On the left or right edge, rather than the top or bottom one.
bool onSideEdge(sky::Vec2 pos, sky::Vec2 limits) {
    return std::fabs(pos.x) >= limits.x - 1e-3f;
}

} // namespace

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
    cam_ = sky::Ref<sky::Camera>(sky::Camera::main(e.drawLists()));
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
    const sky::Vec2 lim = edgeLimits(half, margin);
    const float t = std::min(std::fabs(d.x) > 1e-6f ? lim.x / std::fabs(d.x) : 1e9f,
                             std::fabs(d.y) > 1e-6f ? lim.y / std::fabs(d.y) : 1e9f);
    pos = d * t;
    // The arrow sprite points up (+y); turn it towards d.
    angle = std::atan2(d.y, d.x) * sky::math::kRad2Deg - 90.f;
    return true;
}

bool TargetMarker::ringPlacement(sky::Vec3 v, sky::Vec2 half, float radius, sky::Vec2& pos, float& angle) {
    sky::Vec2 onEdge;
    // Shown exactly when the edge arrow would be, so switching the controls never
    // changes whether the arrow is there, only where.
    if (!edgePlacement(v, half, sky::Vec2(0), onEdge, angle)) return false;
    const float len = glm::length(onEdge);
    const sky::Vec2 dir = len > 1e-6f ? onEdge / len : sky::Vec2(0, -1);
    pos = dir * radius;
    return true;
}

bool TargetMarker::separateOnEdge(sky::Vec2 fixed, sky::Vec2& moved, sky::Vec2 half, sky::Vec2 margin,
                                  float gap) {
    if (glm::length(moved - fixed) >= gap) return false;
    const sky::Vec2 lim = edgeLimits(half, margin);
    // On a side edge the arrow slides up or down, on the top or bottom edge sideways.
    const int axis = onSideEdge(moved, lim) ? 1 : 0;
    const float limit = lim[axis];
    const float lean = moved[axis] >= fixed[axis] ? 1.f : -1.f;
    float to = fixed[axis] + lean * gap;
    if (std::fabs(to) > limit) to = fixed[axis] - lean * gap;
    moved[axis] = std::clamp(to, -limit, limit);
    return true;
}

bool TargetMarker::leaveCorners(sky::Vec2& pos, sky::Vec2 half, sky::Vec2 margin,
                                const std::vector<sky::Vec4>& corners, sky::Vec2 extent) {
    const sky::Vec2 lim = edgeLimits(half, margin);
    bool moved = false;
    // A second pass, for an arrow that leaving one corner put into another.
    for (int pass = 0; pass < 2; ++pass)
        for (const sky::Vec4& c : corners) {
            const float sx = c.x < 0 ? -1.f : 1.f, sy = c.y < 0 ? -1.f : 1.f;
            // The corner's inner edges, and the arrow's centre just clear of each.
            const float innerX = sx * (half.x - c.z), innerY = sy * (half.y - c.w);
            const bool inX = sx > 0 ? pos.x + extent.x > innerX : pos.x - extent.x < innerX;
            const bool inY = sy > 0 ? pos.y + extent.y > innerY : pos.y - extent.y < innerY;
            if (!inX || !inY) continue;
            const sky::Vec2 clear(innerX - sx * extent.x, innerY - sy * extent.y);
            // Along the edge while it has room; off it counts double, so an arrow keeps to
            // its edge unless the corner is a low strip it need only step over.
            const int along = onSideEdge(pos, lim) ? 1 : 0, across = 1 - along;
            const float alongCost =
                std::fabs(clear[along]) <= lim[along] ? std::fabs(clear[along] - pos[along]) : 1e30f;
            const float offCost = 2.f * std::fabs(clear[across] - pos[across]);
            const int axis = alongCost <= offCost ? along : across;
            pos[axis] = clear[axis];
            moved = true;
        }
    return moved;
}

bool TargetMarker::stepAside(sky::Vec2 fixed, sky::Vec2& moved, sky::Vec2 half, sky::Vec2 margin,
                             const std::vector<sky::Vec4>& corners, sky::Vec2 extent, float gap) {
    if (!separateOnEdge(fixed, moved, half, margin, gap)) return false;
    auto clear = [&](sky::Vec2 p) { return !leaveCorners(p, half, margin, corners, extent); };
    if (clear(moved)) return true;
    // Into a corner's panels: beside the other arrow the way it went, or the other way along
    // the edge, or else off the edge into the view.
    const sky::Vec2 lim = edgeLimits(half, margin);
    const int along = onSideEdge(fixed, lim) ? 1 : 0, across = 1 - along;
    const float lean = moved[along] >= fixed[along] ? 1.f : -1.f;
    sky::Vec2 inward = fixed;
    inward[across] -= (fixed[across] >= 0 ? 1.f : -1.f) * gap;
    for (float side : {lean, -lean}) {
        sky::Vec2 p = fixed;
        p[along] += side * gap;
        if (std::fabs(p[along]) <= lim[along] + 1e-4f && clear(p)) {
            moved = p;
            return true;
        }
    }
    moved = inward;
    return true;
}

bool TargetMarker::separateOnRing(sky::Vec2 fixed, sky::Vec2& moved, float gap) {
    const float radius = glm::length(moved);
    if (glm::length(moved - fixed) >= gap || radius < 1e-4f) return false;
    const float step = 2.f * std::asin(std::min(1.f, gap / (2.f * radius)));
    const float a = std::atan2(fixed.y, fixed.x);
    // Turn towards the side it already leans to (anticlockwise when they coincide).
    const float side = fixed.x * moved.y - fixed.y * moved.x >= 0 ? 1.f : -1.f;
    moved = sky::Vec2(std::cos(a + side * step), std::sin(a + side * step)) * radius;
    return true;
}

bool TargetMarker::place(sky::SceneObject* arrow, const sky::SceneObject* target, sky::Camera& cam,
                         sky::Vec2* placed) {
    if (!arrow) return false;
    sky::HudCanvas* canvas = arrow->getBehaviourInParent<sky::HudCanvas>();
    if (!target || !canvas || !player) {
        if (arrow->activeSelf()) arrow->setActive(false);
        return false;
    }
    const sky::Vec3 at = target->transform().position();
    const sky::Vec4 vp = cam.viewportPixels();
    const sky::Vec3 s = cam.worldToScreenPoint(at + sky::Vec3(0, 2, 0));
    const sky::Vec3 v(vp.z > 0 ? (s.x - vp.x) / vp.z : 0.5f, vp.w > 0 ? (s.y - vp.y) / vp.w : 0.5f, s.z);
    sky::Vec2 pos;
    float angle = 0;
    const bool ring = touchControls && touchControls->activeInHierarchy();
    const sky::Vec2 half = canvas->halfExtents();
    const bool off = ring ? ringPlacement(v, half, touchRing * half.x, pos, angle)
                          : edgePlacement(v, half, margin, pos, angle);
    if (arrow->activeSelf() != off) arrow->setActive(off);
    if (!off) return false;
    if (!ring) leaveCorners(pos, half, margin, keepOut, arrowExtent);
    arrow->transform().setLocalPosition(sky::Vec3(pos, 0));
    if (placed) *placed = pos;
    if (sky::Transform* icon = arrow->transform().find("Icon"))
        icon->setLocalEulerAngles(sky::Vec3(0, 0, angle));
    if (sky::Transform* label = arrow->transform().find("Distance")) {
        const float metres = glm::length(at - player->transform().position());
        char buf[24];
        std::snprintf(buf, sizeof buf, "%d m", static_cast<int>(metres));
        sky::setObjectText(&label->sceneObject(), buf);
    }
    return true;
}

void TargetMarker::update() {
    untilRefresh_ -= engine().time().unscaledDeltaTime;
    if (untilRefresh_ <= 0) {
        refresh();
        untilRefresh_ = refreshSeconds;
    }
    sky::Camera* cam = cam_.get();
    const GameManager& gm = GameManager::of(world());
    const play* p = GameManager::of(world()).playScript;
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
    sky::Vec2 pickupAt, landingAt;
    const bool pickupShown = place(pickupArrow.get(), nearest, *cam, &pickupAt);
    const bool landingShown = place(
        landingArrow.get(), spot_ && spot_->activeInHierarchy() ? spot_.get() : nullptr, *cam, &landingAt);
    // When both point the same way they would cover each other: the landing arrow steps aside.
    const bool ring = touchControls && touchControls->activeInHierarchy();
    if (pickupShown && landingShown)
        if (sky::HudCanvas* canvas = landingArrow->getBehaviourInParent<sky::HudCanvas>()) {
            const sky::Vec2 half = canvas->halfExtents();
            if (ring ? separateOnRing(pickupAt, landingAt, arrowGap)
                     : stepAside(pickupAt, landingAt, half, margin, keepOut, arrowExtent, arrowGap))
                landingArrow->transform().setLocalPosition(sky::Vec3(landingAt, 0));
        }
}

SKY_CLASS(TargetMarker, r) {
    r.field("player", &TargetMarker::player);
    r.field("pickupArrow", &TargetMarker::pickupArrow);
    r.field("landingArrow", &TargetMarker::landingArrow);
    r.field("margin", &TargetMarker::margin);
    r.field("refreshSeconds", &TargetMarker::refreshSeconds);
    r.field("arrowGap", &TargetMarker::arrowGap);
    r.field("touchControls", &TargetMarker::touchControls);
    r.field("touchRing", &TargetMarker::touchRing);
    r.field("keepOut", &TargetMarker::keepOut);
    r.field("arrowExtent", &TargetMarker::arrowExtent);
}

} // namespace skylift
