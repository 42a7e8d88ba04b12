// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Steps three dots: 0-1, 0-1-2, 0, 0-1, ... every 0.3 s.
class LoadingDots : public sky::Behaviour {
  public:
    void start() override;
    void Loading();

  private:
    int l = 1;
};

} // namespace skylift
