// SPDX-License-Identifier: MIT
#pragma once
#include "platform/scene/scene_object.h"

namespace skylift {
// Sets the animator bool "Pick" on the two people "Man1" and "Man2" of a "Men" group.
void setPick(sky::SceneObject& group, bool pick);
} // namespace skylift
