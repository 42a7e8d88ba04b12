// SPDX-License-Identifier: MIT
#pragma once
// Collision geometry for the renderer's unit-sized, centred primitives ("box", "sphere",
// "cylinder", "cone", "capsule", "torus", "plane") and for asset meshes "meshes/NAME.obj".
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sky::physics_meshes {

// Vertices and triangle indices; false with `error` set when the mesh cannot be had.
bool load(const std::string& name, const std::string& assetsDir, std::vector<Vec3>& verts,
          std::vector<int>& tris, std::string& error);

} // namespace sky::physics_meshes
