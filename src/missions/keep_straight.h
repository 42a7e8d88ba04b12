#pragma once
// Levels its object: pitch and roll go, the heading stays. Scene events (and the traffic,
// after it puts a car back on the road) send it "Straight".
#include "platform/scene/behaviour.h"

namespace skylift {

class KeepStraight : public sky::Behaviour {
public:
    void Straight();
};

}  // namespace skylift
