// SPDX-License-Identifier: MIT
#pragma once
// On every pick-up object: remembers where it stood, spins while lifted and sinks back
// when dropped. Where it stands on a slope its figures stand on the ground: an animal
// leans with the slope (within a limit), each person of a group stands at the ground's
// height under their own feet. Only the figures move; the pick-up itself, its collider
// and where it counts as lifted stay as placed.
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class DropDown : public sky::Behaviour {
  public:
    bool rotate = false;
    float s = 0;

    void start() override;
    void update() override;
    void Drop();

  private:
    struct Rest {
        sky::Transform* part;
        sky::Vec3 position;
        sky::Quat rotation;
    };
    void standOnGround();
    void standUpright();
    std::vector<Rest> rests_;
    float restY_ = 0; // the pick-up's world height where it stands
    bool seated_ = false;
};

} // namespace skylift
