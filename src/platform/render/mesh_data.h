// SPDX-License-Identifier: MIT
#pragma once
// Mesh geometry on the CPU: the procedural primitives (unit-sized, centred), terrain and
// water grids, and small OBJ files. No GL here, so tests and the front end use it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sky {

class Terrain;

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    Vec4 color{1};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles
    Vec3 boundsMin{0}, boundsMax{0};
    void computeBounds();
};

// "box", "wedge", "sphere", "cylinder", "cone", "capsule", "torus", "plane"; false for
// other names. Box 1x1x1; wedge 1x1x1, a prism whose ridge runs along z at the top;
// sphere diameter 1; cylinder and cone diameter 1, height 1; capsule diameter 0.5, height
// 1; torus outer diameter 1 in the xz plane; plane 1x1 in xz facing up.
// `detail` 0 is the full mesh; a primitive may also come coarser, at 1 and 2, for things
// that cover only a few pixels (a kind that has no coarser meshes gives the same mesh).
constexpr int kPrimitiveDetails = 3;
bool makePrimitive(const std::string& name, MeshData& out, int detail = 0);
// The farthest a vertex of `fine` lies from the surface of `coarse`, in mesh units: how far
// a coarser detail's facets fall inside the full mesh, weighed against its size on screen.
float meshGap(const MeshData& fine, const MeshData& coarse);
// True for a closed surface wound counter-clockwise seen from outside: every edge (by
// position) is shared by two triangles running it in opposite directions, and the volume
// it encloses is positive. Seen from outside, its back faces always lie behind its front.
bool closedOutward(const MeshData& m);
// Heights and colours of a terrain in its local space (origin at its object).
// Without colours of its own, grass, rock, sand and snow by height and slope.
void makeTerrainMesh(const Terrain& t, MeshData& out);
void makeTerrainMesh(int resolution, const std::vector<float>& heights01, const std::vector<Color>& colors,
                     Vec3 size, MeshData& out);
// A flat grid of cells x cells spanning 1x1 in xz, centred (the water surface).
void makeGrid(int cells, MeshData& out);
// A Wavefront OBJ (v, vt, vn, f); false with `error` set when it cannot be read.
bool loadObj(const std::string& file, MeshData& out, std::string& error);

} // namespace sky
