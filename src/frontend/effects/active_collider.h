// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Arms the child "Collider" 2 s after each showing; disarms it at once when hidden.
class ActiveCollider : public sky::Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    void OnCollider();
};

} // namespace skylift
