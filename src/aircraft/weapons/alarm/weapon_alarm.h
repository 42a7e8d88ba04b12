// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "aircraft/multicast.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons::Alarm {

// Carried by the player's vehicle: on while some turret tracks it (radar) or some missile
// homes on it (rocket), for the HUD to show.
class WeaponAlarm : public sky::Behaviour {
  public:
    Multicast<bool> OnRadarAlarm;
    Multicast<bool> OnRocketAlarm;
    std::vector<sky::Ref<sky::SceneObject>> radarOwners;
    std::vector<sky::Ref<sky::SceneObject>> rocketOwners;

    void StartFollowPlayer(sky::SceneObject* owner);
    void CancelFollowPlayer(sky::SceneObject* owner);
    void StartRocketFollowPlayer(sky::SceneObject* owner);
    void CancelRocketFollowPlayer(sky::SceneObject* owner);

    void awake() override;
};

} // namespace Aerokit::Weapons::Alarm
