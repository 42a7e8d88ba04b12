// SPDX-License-Identifier: MIT
#pragma once
// A car of the traffic: drives its network's lanes at the speed limit, picks a way at
// random at each node, keeps its distance to the car ahead, slows for junctions and waits
// its turn there, and sounds its horn when it is held up. A car that stays stuck is taken
// off the road and put back somewhere free: it is deactivated and activated again, and
// `onPutBack` runs once it stands on the road.
#include <functional>

#include "platform/core/ref.h"
#include "platform/scene/behaviour.h"

namespace sky {

class RoadNetwork;

class TrafficCar : public Behaviour {
  public:
    Ref<SceneObject> network;
    int from = 0, to = 1; // the link it drives on
    float progress = 0;   // 0..1 along it
    float maxSpeed = 12;
    float acceleration = 3;
    float braking = 8;
    float gap = 7;          // distance kept to the car ahead, nose to tail
    float hornAfter = 2.5f; // seconds held up before it hoots
    float resetAfter = 25;  // seconds stuck before it is put back elsewhere
    float rideHeight = 0;   // of its pivot above the road

    float speed() const { return speed_; }
    bool waitingAtJunction() const { return waiting_; }
    int hornCount() const { return horns_; }
    // The distance along the road to the car in front in its lane, or a large number.
    float headway() const { return headway_; }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Places it on a link nobody is near; false when every link is taken.
    bool respawn();
    void Respawn() { respawn(); }

    // What the game does to a car that was put back (the game levels its body).
    std::function<void()> onPutBack;

  private:
    RoadNetwork* roads() const;
    float lookAhead(const RoadNetwork& net) const;
    void place(const RoadNetwork& net, bool snap = false);
    float linkLength(const RoadNetwork& net) const;

    float speed_ = 0;
    float heldUp_ = 0;
    float stuck_ = 0;
    float headway_ = 1e9f;
    bool waiting_ = false;
    int holding_ = -1; // the junction it holds
    int horns_ = 0;
    bool registered_ = false;
};

} // namespace sky
