// SPDX-License-Identifier: MIT
#pragma once
// The craft's exhaust tells its health: light and thin at a full bar, darker and thicker
// as the bar empties, near black when it is almost gone.
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::Controllers {
class ExhaustController;
}

namespace skylift {

class ExhaustSmoke : public sky::Behaviour {
  public:
    sky::Color cleanStart{0.86f, 0.86f, 0.88f, 0.3f}, cleanEnd{0.95f, 0.95f, 0.96f, 0};
    sky::Color damagedStart{0.1f, 0.1f, 0.1f, 0.8f}, damagedEnd{0.22f, 0.22f, 0.22f, 0};

    void start() override;
    void update() override;

    // The smoke's start and end colours at a health of `h` (0..1).
    sky::Color startAt(float h) const;
    sky::Color endAt(float h) const;

  private:
    sky::Ref<Aerokit::Controllers::ExhaustController> exhaust_;
    float shown_ = -1;
};

} // namespace skylift
