// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/scene/behaviour.h"

namespace skylift {

// The shared shape of the pop-in scalers: scale in each time the object is shown,
// optionally hide again after a while, and (for most) shrink back to nothing when hidden
// so that the next showing pops in again.
class PopIn : public sky::Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    // Deactivates the object.
    void FalseThis();

  protected:
    PopIn(sky::Vec3 to, float time, float delay, const char* ease, float hideAfter, bool resetOnHide,
          const char* onComplete = nullptr)
        : to_(to), time_(time), delay_(delay), ease_(ease), hideAfter_(hideAfter), resetOnHide_(resetOnHide),
          onComplete_(onComplete) {}

  private:
    sky::Vec3 to_;
    float time_, delay_;
    const char* ease_;
    float hideAfter_;
    bool resetOnHide_;
    const char* onComplete_;
};

} // namespace skylift
