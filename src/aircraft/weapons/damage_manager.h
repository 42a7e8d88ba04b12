// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "aircraft/multicast.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {

// The health of anything that can be destroyed: takes "ApplyDamage", dies at 0 with
// its effect and an "OnDead" message.
class DamageManager : public sky::Behaviour {
  public:
    std::vector<std::string> HitSound;
    std::string Effect; // template spawned on death
    int HP = 100;
    int _fullHP = 0;
    Multicast<float> OnHPChanged;

    virtual void ApplyDamage(int damage);
    void Dead();
    float GetHPPercentValue() const;

    void start() override { _fullHP = HP; }
};

} // namespace Aerokit::Weapons
