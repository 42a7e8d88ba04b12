// SPDX-License-Identifier: MIT
#include "aircraft/weapons/alarm/weapon_alarm.h"

#include <algorithm>

namespace Aerokit::Weapons::Alarm {

namespace {
void removeOne(std::vector<sky::Ref<sky::SceneObject>>& list, sky::SceneObject* owner) {
    // An owner destroyed since it registered reads as empty: drop such entries too, or
    // the alarm could never go off again.
    auto it = std::find_if(list.begin(), list.end(),
                           [owner](const sky::Ref<sky::SceneObject>& r) { return r.get() == owner; });
    if (it != list.end()) list.erase(it);
    std::erase_if(list, [](const sky::Ref<sky::SceneObject>& r) { return !r; });
}
} // namespace

void WeaponAlarm::awake() {
    // Room for a busy sky, so registrations in a firefight do not allocate.
    radarOwners.reserve(32);
    rocketOwners.reserve(64);
}

void WeaponAlarm::StartFollowPlayer(sky::SceneObject* owner) {
    radarOwners.emplace_back(owner);
    OnRadarAlarm(true);
}

void WeaponAlarm::CancelFollowPlayer(sky::SceneObject* owner) {
    removeOne(radarOwners, owner);
    if (radarOwners.empty()) OnRadarAlarm(false);
}

void WeaponAlarm::StartRocketFollowPlayer(sky::SceneObject* owner) {
    rocketOwners.emplace_back(owner);
    OnRocketAlarm(true);
}

void WeaponAlarm::CancelRocketFollowPlayer(sky::SceneObject* owner) {
    removeOne(rocketOwners, owner);
    if (rocketOwners.empty()) OnRocketAlarm(false);
}

SKY_CLASS_NAMED(WeaponAlarm, "WeaponAlarm", r) {
    r.field("radarOwners", &WeaponAlarm::radarOwners);
    r.field("rocketOwners", &WeaponAlarm::rocketOwners);
}

} // namespace Aerokit::Weapons::Alarm
