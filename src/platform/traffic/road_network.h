// SPDX-License-Identifier: MIT
#pragma once
// The roads of a world as a graph: nodes (world points on the road's centre line) joined
// by two-way links. Cars (TrafficCar) drive on its right-hand lanes, and a junction (a node
// with more than two links) lets one car through at a time.
#include <vector>

#include "platform/scene/behaviour.h"

namespace sky {

class TrafficCar;

class RoadNetwork : public Behaviour {
  public:
    std::vector<Vec3> nodes;
    std::vector<int> links;  // pairs of node indices
    float speedLimit = 12;   // units per second
    float junctionSpeed = 5; // through a junction
    float laneOffset = 1.8f; // from the centre line to the middle of a lane

    void awake() override;

    int nodeCount() const { return static_cast<int>(nodes.size()); }
    const std::vector<int>& neighbours(int node) const { return adjacency_[static_cast<size_t>(node)]; }
    bool isJunction(int node) const { return node >= 0 && node < nodeCount() && neighbours(node).size() > 2; }
    bool linked(int a, int b) const;
    // A point of the lane from `from` to `to`, `t` of the way along.
    Vec3 lanePoint(int from, int to, float t) const;

    // One car at a time in a junction: true when `car` may enter (the junction was free,
    // or it holds it already). Released by the holder, or once it is far away.
    bool claim(int node, TrafficCar& car);
    void release(int node, const TrafficCar& car);
    const TrafficCar* holder(int node) const;

    std::vector<TrafficCar*>& cars() { return cars_; }

  private:
    std::vector<std::vector<int>> adjacency_;
    std::vector<Ref<Behaviour>> holders_;
    std::vector<TrafficCar*> cars_;
};

} // namespace sky
