// SPDX-License-Identifier: MIT
#pragma once
// Marks an object's static colliders (and its children's) as walkable ground for the
// navigation mesh, whatever their layer.
#include "platform/scene/behaviour.h"

namespace sky {

class NavMeshSource : public Behaviour {};

} // namespace sky
