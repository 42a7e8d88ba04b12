// SPDX-License-Identifier: MIT
#pragma once
// The vertices of a heightmap terrain: positions, normals, uvs and colours by height and
// slope, row-major like the heights. The full mesh and the chunks are both cut from these.
#include <vector>

#include "platform/core/math.h"

namespace sky {

// Laid out as the renderer's mesh vertex, so chunks upload as they are.
struct TerrainVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    Vec4 color{1};
};

// Heights 0..1 (times size.y), row-major, rows along +z, in the terrain's local space.
// Without colours of its own, grass, rock, sand and snow by height and slope; without
// `vertexColors` all white (for ground the shader colours by height and slope).
void makeTerrainVertices(int resolution, const std::vector<float>& heights01,
                         const std::vector<Color>& colors, Vec3 size, std::vector<TerrainVertex>& out,
                         bool vertexColors = true);
// The vertex makeTerrainVertices puts at sample (x, z), for heights that fit the resolution.
TerrainVertex terrainVertexAt(int resolution, const std::vector<float>& heights01,
                              const std::vector<Color>& colors, Vec3 size, bool vertexColors, int x, int z);

} // namespace sky
