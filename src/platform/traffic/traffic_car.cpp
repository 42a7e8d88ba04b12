// SPDX-License-Identifier: MIT
#include "platform/traffic/traffic_car.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/traffic/road_network.h"

namespace sky {

// Drives a car along a road graph, its place given by a link (from, to) and the fraction of it
// covered. Each update lowers a wanted speed for the car in front and for junctions, moves the
// real speed towards it, advances the fraction and sets the transform from it. Cars meet through
// the network's car list and its junction holders. start() or onEnable() joins the list, whichever
// first finds a network, and onDisable() leaves it and gives up a held junction.
SKY_CLASS(TrafficCar, r) {
    r.field("network", &TrafficCar::network);
    r.field("from", &TrafficCar::from);
    r.field("to", &TrafficCar::to);
    r.field("progress", &TrafficCar::progress);
    r.field("maxSpeed", &TrafficCar::maxSpeed);
    r.field("acceleration", &TrafficCar::acceleration);
    r.field("braking", &TrafficCar::braking);
    r.field("gap", &TrafficCar::gap);
    r.field("hornAfter", &TrafficCar::hornAfter);
    r.field("resetAfter", &TrafficCar::resetAfter);
    r.field("rideHeight", &TrafficCar::rideHeight);
    r.readout("speed", &TrafficCar::speed);
    r.readout("waitingAtJunction", &TrafficCar::waitingAtJunction);
    r.op("Respawn", &TrafficCar::Respawn);
}

namespace {
constexpr float kSlowFrom = 16; // a junction ahead slows the car from this far
constexpr float kStopLine = 9;  // where a car waits for a junction, from its middle
constexpr float kClear = 9;     // past a junction by this much, it lets go
} // namespace

RoadNetwork* TrafficCar::roads() const {
    return network ? network->getBehaviour<RoadNetwork>() : nullptr;
}

void TrafficCar::awake() {
    if (!network)
        network = Ref<SceneObject>(transform().parent() ? &transform().parent()->sceneObject() : nullptr);
}

void TrafficCar::start() {
    RoadNetwork* net = roads();
    if (!net) {
        world().service<Log>().warning("TrafficCar: " + sceneObject().path() +
                                       " has no road network; it stands");
        return;
    }
    if (!net->linked(from, to)) {
        world().service<Log>().warning("TrafficCar: " + sceneObject().path() + " starts on no road (" +
                                       std::to_string(from) + " to " + std::to_string(to) +
                                       "); it is put on a free one");
        // Should no link be free, from and to stay unlinked; update() then returns early and the
        // car stands.
        respawn();
    }
    // Scene references are wired after on-enable: join the network's cars here too.
    if (!registered_) {
        net->cars().push_back(this);
        registered_ = true;
    }
    place(*net, true);
}

void TrafficCar::onEnable() {
    // registered_ keeps the car from entering the list twice, as start() may add it too. The
    // started() test comes before linked() and place(), leaving the first placing to start().
    if (RoadNetwork* net = roads(); net && !registered_) {
        net->cars().push_back(this);
        registered_ = true;
        if (started() && net->linked(from, to)) place(*net, true);
    }
}

void TrafficCar::onDisable() {
    speed_ = 0;
    if (RoadNetwork* net = roads()) {
        // The list holds plain pointers that other cars follow in lookAhead() and respawn(), so a
        // disabled car has to leave it.
        std::erase(net->cars(), this);
        if (holding_ >= 0) net->release(holding_, *this);
    }
    holding_ = -1;
    registered_ = false;
}

float TrafficCar::linkLength(const RoadNetwork& net) const {
    Vec3 d = net.nodes[static_cast<size_t>(to)] - net.nodes[static_cast<size_t>(from)];
    // The floor of 0.1 keeps update() from dividing by zero when two linked nodes coincide.
    return std::max(0.1f, glm::length(d));
}

// The nearest car in front in the same lane: ahead along the heading, near the lane's
// line, going the same way.
float TrafficCar::lookAhead(const RoadNetwork& net) const {
    // Works in the ground plane, splitting the offset to each car into a part along the heading
    // and a part across it. Cars up to 60 units ahead and within 2.2 to the side count. With
    // nothing found it returns 1e9, which update() recognises by comparing with 1e8.
    const Vec3 p = transform().position();
    Vec3 f = transform().forward();
    f.y = 0;
    f = math::normalizeSafe(f);
    const Vec3 r(f.z, 0, -f.x);
    float best = 1e9f;
    for (TrafficCar* o : const_cast<RoadNetwork&>(net).cars()) {
        if (o == this) continue;
        Vec3 v = o->transform().position() - p;
        v.y = 0;
        const float along = glm::dot(v, f), side = glm::dot(v, r);
        if (along <= 0 || along > 60 || std::fabs(side) > 2.2f) continue;
        Vec3 of = o->transform().forward();
        of.y = 0;
        // A dot product below -0.3 means headings more than about 107 degrees apart, so a car
        // crossing at a right angle still counts as being in front.
        if (glm::dot(math::normalizeSafe(of), f) < -0.3f) continue; // oncoming, in the other lane
        best = std::min(best, along);
    }
    return best;
}

void TrafficCar::place(const RoadNetwork& net, bool snap) {
    Vec3 p = net.lanePoint(from, to, progress);
    p.y += rideHeight;
    Vec3 was = transform().position();
    transform().setPosition(p);
    Vec3 d = p - was;
    d.y = 0;
    // A step this short gives no dependable direction, so the heading stays as it is.
    if (glm::length(d) > 1e-3f) {
        float yaw = std::atan2(d.x, d.z) * math::kRad2Deg;
        float now = transform().eulerAngles().y;
        // The turn is limited to 240 degrees a second, or 4 degrees at a delta of 1/60, so a
        // corner is rounded over several frames. Frames shorter than 1/60 are treated as 1/60.
        float step = 240.f * std::max(world().time().deltaTime, 1.f / 60);
        if (glm::length(d) > 3) step = 360; // placed afresh
        now += std::clamp(math::deltaAngle(now, yaw), -step, step);
        transform().setRotation(math::euler(0, now, 0));
    }
    // Overrides the gradual turn above and faces the car straight down its link.
    if (snap) {
        Vec3 l = net.nodes[static_cast<size_t>(to)] - net.nodes[static_cast<size_t>(from)];
        transform().setRotation(math::euler(0, std::atan2(l.x, l.z) * math::kRad2Deg, 0));
    }
}

bool TrafficCar::respawn() {
    RoadNetwork* net = roads();
    if (!net || net->nodeCount() < 2) return false;
    const int n = net->nodeCount();
    // Starts at a random node and wraps round, so each link is tried in both directions before
    // giving up. On failure the car's link, speed and held junction are untouched.
    const int first = world().randomRange(0, n);
    for (int k = 0; k < n; ++k) {
        int a = (first + k) % n;
        for (int b : net->neighbours(a)) {
            Vec3 mid = net->lanePoint(a, b, 0.5f);
            bool free = true;
            // Free means that no other listed car is within 20 units of the lane's midpoint.
            for (TrafficCar* o : net->cars())
                if (o != this && glm::length(o->transform().position() - mid) < 20) free = false;
            if (!free) continue;
            // The junction goes back before the car leaves for another link, so that others need
            // not wait for its holder to count as far away.
            if (holding_ >= 0) net->release(holding_, *this);
            holding_ = -1;
            from = a;
            to = b;
            progress = 0.5f;
            speed_ = 0;
            stuck_ = heldUp_ = 0;
            Vec3 l = net->nodes[static_cast<size_t>(b)] - net->nodes[static_cast<size_t>(a)];
            Vec3 p = net->lanePoint(a, b, 0.5f);
            p.y += rideHeight;
            transform().setPositionAndRotation(p, math::euler(0, std::atan2(l.x, l.z) * math::kRad2Deg, 0));
            return true;
        }
    }
    return false;
}

void TrafficCar::update() {
    const float dt = world().time().deltaTime;
    RoadNetwork* net = roads();
    if (dt <= 0 || !net || !net->linked(from, to)) return;
    const float len = linkLength(*net);
    const float toEnd = (1 - progress) * len;
    const float limit = std::min(maxSpeed, net->speedLimit);

    // Keep the gap to the car in front: brake so as to stop `gap` behind it.
    headway_ = lookAhead(*net);
    float want = limit;
    // The speed from which braking stops in distance s is sqrt(2 * braking * s), cut by a fifth as
    // a margin. With braking 8, gap 7 and a headway of 16, s is 9, which gives 12 and then 9.6.
    if (headway_ < 1e8f) want = std::min(want, std::sqrt(2 * braking * std::max(0.f, headway_ - gap)) * 0.8f);
    if (headway_ < gap) want = 0;

    // Junctions: slow down for them, and wait at the line while another car is in one.
    waiting_ = false;
    if (net->isJunction(to) && toEnd < kSlowFrom) {
        // Falls towards junctionSpeed as the line nears: 14 units before the node with a
        // junctionSpeed of 5 it is 5 + 5 * 0.6 = 8.
        want = std::min(want, net->junctionSpeed + std::max(0.f, toEnd - kStopLine) * 0.6f);
        if (holding_ != to) {
            if (net->claim(to, *this)) {
                // A newly claimed junction replaces the earlier one, so holding_ can name a single
                // node.
                if (holding_ >= 0) net->release(holding_, *this);
                holding_ = to;
            } else {
                waiting_ = true;
                // Brakes to a stop at the line rather than at the node: with 13 units left and
                // braking 8 it allows sqrt(2 * 8 * 4) = 8.
                want = std::min(want, std::sqrt(2 * braking * std::max(0.f, toEnd - kStopLine)));
                if (toEnd <= kStopLine) want = 0;
            }
        }
    }
    // The held node becomes `from` once the car has passed onto the next link, so this frees the
    // junction behind it and not one it is still approaching.
    if (holding_ >= 0 && holding_ == from && progress * len > kClear) {
        net->release(holding_, *this);
        holding_ = -1;
    }

    speed_ =
        want > speed_ ? std::min(want, speed_ + acceleration * dt) : std::max(want, speed_ - braking * dt);
    speed_ = std::max(0.f, speed_);

    // Held up: hoot now and then; stuck for good: off the road and back somewhere free.
    if (speed_ < 0.5f && limit > 0) {
        heldUp_ += dt;
        stuck_ += dt;
        if (heldUp_ >= hornAfter) {
            // A negative value is a pause before the next hoot: from -3, with hornAfter at 2.5,
            // the horn sounds again after 5.5 seconds of standing.
            heldUp_ = -world().randomRange(2.f, 5.f);
            ++horns_;
            if (auto* horn = getBehaviour<AudioSource>()) horn->play();
        }
        if (stuck_ >= resetAfter) {
            sceneObject().setActive(false);
            respawn();
            sceneObject().setActive(true);
            if (onPutBack) onPutBack();
            // The link has changed, so the speed and length worked out above no longer apply to
            // it.
            return;
        }
    } else {
        // Moving again drops the time gathered towards a hoot, while a pause still running counts
        // on up to zero.
        heldUp_ = std::min(heldUp_, 0.f);
        if (heldUp_ < 0) heldUp_ = std::min(0.f, heldUp_ + dt);
        stuck_ = 0;
    }

    progress += speed_ * dt / len;
    // A loop, because one long step can cross several short links.
    while (progress >= 1) {
        // On to the next link: any way but back, unless the road ends here.
        const auto& nb = net->neighbours(to);
        int next = from;
        if (nb.size() > 1) {
            // pick counts through the neighbours other than `from`: with neighbours 4, 7 and 9,
            // coming from 7, a pick of 1 passes 4, skips 7 and takes 9.
            int pick = world().randomRange(0, static_cast<int>(nb.size()) - 1);
            for (int n : nb) {
                if (n == from) continue;
                if (pick-- == 0) {
                    next = n;
                    break;
                }
            }
        }
        // The overshoot is carried in world units because links differ in length: 1.2 of a 10-unit
        // link is 2 units over, which is 0.05 of a 40-unit one.
        const float over = (progress - 1) * len;
        from = to;
        to = next;
        progress = over / linkLength(*net);
    }
    place(*net);
}

} // namespace sky
