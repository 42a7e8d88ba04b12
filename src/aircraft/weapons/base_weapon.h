// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace Aerokit::Weapons {

// What every weapon part knows: who fired it, what it is after, what it spares.
class BaseWeapon : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> Owner;
    std::vector<std::string> TargetTag;
    std::vector<std::string> IgnoreTag;

    virtual void Initialize() {}
    // False for an object whose tag is listed in IgnoreTag.
    bool DoDamageCheck(const sky::SceneObject* obj) const;

    void start() override { Initialize(); }
};

} // namespace Aerokit::Weapons
