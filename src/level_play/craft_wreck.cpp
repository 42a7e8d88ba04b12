// SPDX-License-Identifier: MIT
#include "level_play/craft_wreck.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aircraft/controllers/follow_target_camera.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace skylift {

namespace m = sky::math;

namespace {
constexpr int kWaterLayer = 4, kGroundLayer = 8;
// The parts of a body that break away with the tail.
constexpr const char* kTailParts[] = {"TailBoom", "TailStripe", "TailFin", "Stabilizer"};

sky::SceneObject* shownBody(sky::Transform& craft) {
    for (const char* name : {"Body1", "Body2"})
        if (sky::Transform* b = craft.find(name); b && b->sceneObject().activeSelf())
            return &b->sceneObject();
    return nullptr;
}
} // namespace

sky::Vec3 CraftWreck::restBelow(sky::Vec3 from) const {
    sky::RaycastHit hit;
    // The ground or the water: not the obstacle it hit (a swinging log, a car) nor a roof
    // it would balance on.
    const uint32_t mask = (1u << kWaterLayer) | (1u << kGroundLayer);
    if (engine().physics().raycast(from + sky::Vec3(0, 0.5f, 0), sky::Vec3(0, -1, 0), hit, 300, mask,
                                   sky::QueryTriggers::Collide))
        return hit.point;
    return from - sky::Vec3(0, 20, 0);
}

void CraftWreck::breakUp(bool water) {
    if (broken) return;
    broken = true;
    water_ = water;
    sky::Transform& craft = transform();
    const sky::Quat r0 = craft.rotation();
    const sky::Vec3 right = craft.right(), back = -craft.forward();
    auto group = [&](Group& g, sky::Vec3 pivot, std::initializer_list<sky::Transform*> parts) {
        g.pos = pivot;
        g.rot = g.startRot = r0;
        for (sky::Transform* t : parts) {
            if (!t) continue;
            Part p;
            p.t = t;
            p.offset = glm::inverse(r0) * (t->position() - pivot);
            p.rot = glm::inverse(r0) * t->rotation();
            g.parts.push_back(p);
        }
    };
    sky::SceneObject* body = shownBody(craft);
    // The hull: down onto what is below, on its side and nose down a little.
    group(hull_, craft.position(), {body ? &body->transform() : nullptr});
    const sky::Vec3 ground = restBelow(craft.position());
    hull_.restY = ground.y + (water ? 0.2f : 0.9f);
    hull_.restTilt = m::euler(12, 0, 32);
    hull_.drop = std::max(0.5f, hull_.pos.y - hull_.restY);
    // The tail boom snaps off and falls beside it, turning over.
    std::vector<sky::Transform*> tail;
    if (body)
        for (const char* n : kTailParts)
            if (sky::Transform* t = body->transform().find(n)) tail.push_back(t);
    sky::Transform* tailRotor = craft.find("TailRotor");
    sky::Transform* boom = body ? body->transform().find("TailBoom") : nullptr;
    const sky::Vec3 joint = boom ? boom->position() : craft.position() + back * 2.5f;
    group(tail_, joint, {});
    for (sky::Transform* t : tail)
        group(tail_, joint, {t});
    if (tailRotor) group(tail_, joint, {tailRotor});
    tail_.pos = joint;
    // (to the left: the camera is behind, and the rotor goes right)
    tail_.vel = -right * 3.5f + back * 0.8f + sky::Vec3(0, 2.5f, 0);
    tail_.spinAxis = back;
    tail_.spin = 2.2f;
    tail_.restY = restBelow(joint - right * 3.f).y + 0.3f;
    tail_.restTilt = m::euler(0, 35, 80);
    tail_.drop = std::max(0.5f, joint.y - tail_.restY);
    // The main rotor is thrown up and off to the side, spinning, and lands flat.
    sky::Transform* mainRotor = craft.find("MainRotor");
    const sky::Vec3 hub = mainRotor ? mainRotor->position() : craft.position() + sky::Vec3(0, 1.7f, 0);
    group(rotor_, hub, {mainRotor});
    rotor_.vel = right * 5.f + back * 1.5f + sky::Vec3(0, 7, 0);
    rotor_.spinAxis = m::normalizeSafe(craft.up() + right * 0.4f);
    rotor_.spin = 14;
    rotor_.restY = restBelow(hub + right * 8.f).y + 0.15f;
    rotor_.restTilt = m::euler(8, 0, -10);
    rotor_.drop = std::max(0.5f, hub.y - rotor_.restY);
    if (water) {
        // The rotor stays on a craft that goes into the water: it lists and sinks.
        rotor_.vel = sky::Vec3(0);
        rotor_.spin = 0;
        rotor_.restY = hull_.restY + 1.4f;
        tail_.vel = sky::Vec3(0);
        tail_.spin = 0;
        tail_.restY = hull_.restY + 0.3f;
    }
    // Smoke from the broken engine, rising.
    if (!water)
        if (sky::Transform* plume = craft.find("Exhaust/PlumeL"))
            if (body) {
                sky::SceneObject& smoke = engine().instantiate(plume->sceneObject(), body);
                smoke.setName("WreckSmoke");
                smoke.transform().setLocalPosition(sky::Vec3(0, 1.2f, -0.6f));
                smoke.transform().setLocalRotation(sky::Quat(1, 0, 0, 0)); // up, out of the hull
                if (auto* ps = smoke.getBehaviour<sky::ParticleSystem>()) {
                    ps->startColor = sky::Color(0.12f, 0.12f, 0.13f, 0.75f);
                    ps->endColor = sky::Color(0.3f, 0.3f, 0.32f, 0);
                    ps->startSize = 0.8f;
                    ps->endSize = 7;
                    ps->startSpeed = 2.5f;
                    ps->startLifetime = 3.5f;
                    ps->emissionRate = 18;
                    ps->coneAngle = 12;
                    ps->maxParticles = 90;
                    ps->play();
                }
            }
    // Parts that no longer fly: the exhaust and the rotor wash.
    for (const char* n : {"Exhaust", "Dust"})
        if (sky::Transform* t = craft.find(n)) t->sceneObject().setActive(false);
    if (cameraRig && body)
        if (auto* cam = cameraRig->getBehaviour<FollowTargetCamera>())
            cam->Target = sky::Ref<sky::SceneObject>(body);
}

void CraftWreck::place(Group& g) {
    for (const Part& p : g.parts)
        p.t->setPositionAndRotation(g.pos + g.rot * p.offset, g.rot * p.rot);
}

void CraftWreck::step(Group& g, float dt) {
    if (g.parts.empty()) return;
    if (!g.resting) {
        g.vel.y -= gravity * dt;
        g.pos += g.vel * dt;
        if (g.pos.y <= g.restY) {
            g.pos.y = g.restY;
            g.resting = true;
        }
        g.fallen = g.resting ? 1.f : m::clamp01(1 - (g.pos.y - g.restY) / g.drop);
    }
    // Spinning while it falls; turned to its resting tilt as it comes down.
    const float spin = g.resting ? 0.f : g.spin;
    if (spin > 0) g.startRot = glm::angleAxis(spin * dt, m::normalizeSafe(g.spinAxis)) * g.startRot;
    const float k = g.fallen;
    g.rot = glm::slerp(g.startRot, g.startRot * g.restTilt, m::clamp01(k * k * (3 - 2 * k)));
    place(g);
}

void CraftWreck::update() {
    if (!broken) return;
    const float dt = engine().time().deltaTime;
    step(hull_, dt);
    step(rotor_, dt);
    step(tail_, dt);
    if (water_ && hull_.resting && sinkBy_ < 2.2f) {
        // Down into the water, slowly, with whatever is still on it.
        const float d = std::min(0.35f * dt, 2.2f - sinkBy_);
        sinkBy_ += d;
        for (Group* g : {&hull_, &rotor_, &tail_})
            g->pos.y -= d;
    }
}

SKY_CLASS(CraftWreck, r) {
    r.field("cameraRig", &CraftWreck::cameraRig);
    r.field("gravity", &CraftWreck::gravity);
    r.field("broken", &CraftWreck::broken);
    r.op("BreakUp", &CraftWreck::BreakUp);
}

} // namespace skylift
