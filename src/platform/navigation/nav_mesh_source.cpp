// SPDX-License-Identifier: MIT
#include "platform/navigation/nav_mesh_source.h"

namespace sky {

SKY_CLASS(NavMeshSource, r) {}

} // namespace sky
