// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Awards one to three stars on a level-complete screen by the time left on the clock
// (starsFor), shown 0.2 s apart.
class GiveStars : public sky::Behaviour {
  public:
    void start() override;
    int awarded() const { return x; }

  private:
    sky::Sequence award();
    int x = 1;
    int remainSec = 0;
};

} // namespace skylift
