// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Awards one to three stars on a level-complete screen by the time left on the clock:
// 30 s or more three, 11 to 29 two, otherwise one, shown 0.2 s apart.
class GiveStars : public sky::Behaviour {
  public:
    void start() override;
    int awarded() const { return x; }

    static int starsFor(int remainSec) { return remainSec >= 30 ? 3 : remainSec >= 11 ? 2 : 1; }

  private:
    sky::Sequence award();
    int x = 1;
    int remainSec = 0;
};

} // namespace skylift
