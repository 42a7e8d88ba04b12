// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/multicast.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::Controllers {

// A behaviour that tells subscribers when it is enabled, disabled and destroyed.
class AdventureBehaviour : public sky::Behaviour {
  public:
    Multicast<AdventureBehaviour&> OnEnableAction;
    Multicast<AdventureBehaviour&> OnDisableAction;
    Multicast<AdventureBehaviour&> OnDestroyAction;

    virtual void OnEnableObject();
    virtual void OnDisableObject();
    virtual void OnDestroyObject();

    void onEnable() override { OnEnableObject(); }
    void onDisable() override { OnDisableObject(); }
    void onDestroy() override { OnDestroyObject(); }
};

} // namespace Aerokit::Controllers
