// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Hides its object 3.5 s after each showing. Every showing starts its own 3.5 s: a
// notice hidden early and shown again is not cut short by the timer of the first one.
class Deactive : public sky::Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    void OffThis();
};

} // namespace skylift
