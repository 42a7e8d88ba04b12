// SPDX-License-Identifier: MIT
#include "missions/drop_down.h"

#include <algorithm>
#include <cmath>

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "missions/pick_animators.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"

namespace skylift {

namespace {
constexpr int kGroundLayer = 8;   // the terrain, roofs, walls and docks
constexpr float kMaxLean = 20.f;  // degrees: steeper ground and the animal still stands upright-ish
constexpr float kMaxStep = 0.6f;  // a person stands at most this far above or below the group's pivot
constexpr float kRayAbove = 1.5f; // the ground is looked for this far above where it stood
constexpr float kRayLength = 3.5f;

bool groundUnder(sky::Engine& e, sky::Vec3 at, float restY, sky::RaycastHit& hit) {
    return e.physics().raycast({at.x, restY + kRayAbove, at.z}, {0, -1, 0}, hit, kRayLength,
                               sky::layerBit(kGroundLayer));
}
} // namespace

SKY_CLASS(DropDown, r) {
    r.field("rotate", &DropDown::rotate);
    r.field("s", &DropDown::s);
    r.op("Drop", &DropDown::Drop);
}

void DropDown::start() {
    s = transform().localPosition().y;
    restY_ = transform().position().y;
    // Runners are carried over the ground by their agent; the beacon and map icon float.
    if (getBehaviour<sky::NavMeshAgent>()) return;
    for (sky::Transform* c : transform().children()) {
        const std::string& n = c->sceneObject().name();
        if (n == "Beacon" || n == "MapIcon") continue;
        rests_.push_back({c, c->localPosition(), c->localRotation()});
    }
    standOnGround();
}

void DropDown::standOnGround() {
    if (rests_.empty()) return;
    standUpright();
    sky::RaycastHit centre;
    if (!groundUnder(engine(), transform().position(), restY_, centre)) return;
    const sky::Quat toLocal = glm::inverse(transform().rotation());
    // An animal leans with the ground about its pivot, which stands on the ground at its middle.
    sky::Vec3 n = toLocal * glm::normalize(centre.normal);
    const float lean = std::acos(std::clamp(n.y, -1.f, 1.f)) * sky::math::kRad2Deg;
    sky::Quat tilt(1, 0, 0, 0);
    if (lean > 0.5f) {
        const sky::Vec3 axis = glm::cross(sky::Vec3(0, 1, 0), n);
        tilt = sky::math::angleAxis(std::min(lean, kMaxLean), axis);
    }
    for (Rest& r : rests_) {
        if (r.part->sceneObject().getBehaviour<sky::Animator>()) {
            // A person stands upright, on the ground under their own feet.
            sky::RaycastHit own;
            const sky::Vec3 at = transform().localToWorld() * sky::Vec4(r.position, 1);
            if (!groundUnder(engine(), at, restY_, own)) continue;
            const float step = std::clamp(own.point.y - centre.point.y, -kMaxStep, kMaxStep);
            r.part->setLocalPosition(r.position + sky::Vec3(0, step, 0));
        } else {
            r.part->setLocalPosition(tilt * r.position);
            r.part->setLocalRotation(tilt * r.rotation);
        }
    }
    seated_ = true;
}

void DropDown::standUpright() {
    for (Rest& r : rests_) {
        r.part->setLocalPosition(r.position);
        r.part->setLocalRotation(r.rotation);
    }
    seated_ = false;
}

void DropDown::update() {
    // Lifted, it hangs straight in the beam while it spins.
    if (rotate && seated_) standUpright();
    if (rotate) transform().rotate({0, 80.f * engine().time().deltaTime, 0}, sky::Space::Self);
}

void DropDown::Drop() {
    sky::Tweens& tw = engine().tweens();
    tw.stop(sceneObject());
    tw.moveTo(
        sceneObject(),
        {{"y", s}, {"speed", 2.5f}, {"delay", 0.f}, {"islocal", true}, {"easetype", std::string("linear")}});
    if (sceneObject().compareTag("Men")) setPick(sceneObject(), false);
    if (play* p = GameManager::of(world()).playScript) {
        p->lifted = false;
        p->liftable.reset();
    }
    rotate = false;
    // it sinks back to where it stood, standing as it stood there
    standOnGround();
}

} // namespace skylift
