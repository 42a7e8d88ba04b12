// SPDX-License-Identifier: MIT
#include "platform/traffic/road_network.h"

#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/traffic/traffic_car.h"

namespace sky {

// Keeps a road graph that cars drive on and share. awake() turns the flat list of index pairs into
// neighbour lists and sizes the table of junction holders, so it has to run before neighbours are
// read or a node is claimed. Cars then ask for lane points, claim and release nodes, and find each
// other through the shared car list.
SKY_CLASS(RoadNetwork, r) {
    r.field("nodes", &RoadNetwork::nodes);
    r.field("links", &RoadNetwork::links);
    r.field("speedLimit", &RoadNetwork::speedLimit);
    r.field("junctionSpeed", &RoadNetwork::junctionSpeed);
    r.field("laneOffset", &RoadNetwork::laneOffset);
}

void RoadNetwork::awake() {
    adjacency_.assign(nodes.size(), {});
    holders_.assign(nodes.size(), {});
    int bad = 0;
    // Each valid pair is entered in both directions. A pair listed twice is entered twice and also
    // counts twice in isJunction().
    for (size_t i = 0; i + 1 < links.size(); i += 2) {
        int a = links[i], b = links[i + 1];
        if (a < 0 || b < 0 || a >= nodeCount() || b >= nodeCount() || a == b) {
            ++bad;
            continue;
        }
        adjacency_[static_cast<size_t>(a)].push_back(b);
        adjacency_[static_cast<size_t>(b)].push_back(a);
    }
    // An odd count leaves one index without a partner; the loop never reaches it, so it is added
    // to the warning here.
    if (bad || links.size() % 2)
        world().service<Log>().warning("RoadNetwork: " + sceneObject().path() + " has " +
                                       std::to_string(bad + static_cast<int>(links.size() % 2)) +
                                       " links that do not join two of its nodes; they are left out");
    cars_.reserve(64);
}

bool RoadNetwork::linked(int a, int b) const {
    if (a < 0 || a >= nodeCount()) return false;
    for (int n : neighbours(a))
        if (n == b) return true;
    return false;
}

Vec3 RoadNetwork::lanePoint(int from, int to, float t) const {
    const Vec3 a = nodes[static_cast<size_t>(from)], b = nodes[static_cast<size_t>(to)];
    Vec3 d = b - a;
    d.y = 0;
    const float l = glm::length(d);
    // Heading along +z gives a right of +x: halfway from (0,0,0) to (0,0,10) with an offset of 1.8
    // is (1.8,0,5), and (-1.8,0,5) the other way. Nodes at the same ground position get no offset.
    const Vec3 right = l > 1e-5f ? Vec3(d.z, 0, -d.x) / l : Vec3(0);
    return glm::mix(a, b, t) + right * laneOffset;
}

bool RoadNetwork::claim(int node, TrafficCar& car) {
    // A node outside the graph has nothing to guard, so it never blocks a car.
    if (node < 0 || node >= nodeCount()) return true;
    Behaviour* h = holders_[static_cast<size_t>(node)].get();
    if (h == &car) return true;
    // A holder that was switched off, or has driven well away, has let go.
    if (h && h->isActiveAndEnabled() &&
        glm::length(h->transform().position() - nodes[static_cast<size_t>(node)]) < 16.f)
        return false;
    holders_[static_cast<size_t>(node)] = Ref<Behaviour>(&car);
    return true;
}

void RoadNetwork::release(int node, const TrafficCar& car) {
    if (node < 0 || node >= nodeCount()) return;
    if (holders_[static_cast<size_t>(node)].get() == &car) holders_[static_cast<size_t>(node)].reset();
}

const TrafficCar* RoadNetwork::holder(int node) const {
    if (node < 0 || node >= nodeCount()) return nullptr;
    // The downcast holds because claim() is the one place that fills a holder, and it takes a
    // TrafficCar.
    return static_cast<const TrafficCar*>(holders_[static_cast<size_t>(node)].get());
}

} // namespace sky
