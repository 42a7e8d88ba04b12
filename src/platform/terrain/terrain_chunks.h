// SPDX-License-Identifier: MIT
#pragma once
// A heightfield cut into square chunks, each drawable at a few levels of detail. Level l
// keeps every 2^l-th sample of the full grid, so every level's vertices stand exactly on
// the heightfield; skirts hanging from each chunk's border hide the slits where a chunk
// meets a neighbour drawn at another level. Plain geometry, no GL: built once per world
// and handed to the renderer. Only the heights (and colours) are kept; a level's vertices
// are made when it is asked for, so a world costs its heightfield, not its meshes.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/terrain/terrain_vertices.h"

namespace sky {

struct TerrainChunkLod {
    uint32_t indexCount = 0; // surface and skirt triangles together
    int step = 1;            // in samples of the full grid
    // The largest height gap, world units, between this level's surface and the full
    // grid anywhere in the chunk: what the level of detail weighs against distance.
    float error = 0;
};

struct TerrainChunk {
    int x0 = 0, z0 = 0;              // first sample in the full grid
    int cellsX = 0, cellsZ = 0;      // cells across; the last row and column may be narrower
    Vec3 boundsMin{0}, boundsMax{0}; // local to the terrain, skirts included
    float skirtDepth = 0;
    std::vector<TerrainChunkLod> lods; // finest first
};

class TerrainChunks {
  public:
    static constexpr int kDefaultChunkCells = 32;
    // Heights 0..1 (times size.y), row-major, rows along +z, as Terrain holds them; colours
    // optional as for makeTerrainMesh (white without `vertexColors`, for ground shaded by
    // height and slope). Empty when the heights do not fit the resolution.
    void build(int resolution, const std::vector<float>& heights01, const std::vector<Color>& colors,
               Vec3 size, bool vertexColors = true, int chunkCells = kDefaultChunkCells);

    const std::vector<TerrainChunk>& chunks() const { return chunks_; }
    int chunksX() const { return chunksX_; }
    int chunksZ() const { return chunksZ_; }
    // The vertices and triangles of one chunk at one level, vertices in the order the
    // triangles first use them; `indices` has the level's indexCount entries.
    void levelMesh(size_t chunk, size_t level, std::vector<TerrainVertex>& vertices,
                   std::vector<uint32_t>& indices) const;
    // Triangles of the whole terrain at full resolution, skirts aside.
    size_t fullTriangles() const { return fullTriangles_; }

  private:
    std::vector<TerrainChunk> chunks_;
    int resolution_ = 0;
    std::vector<float> heights01_;
    std::vector<Color> colors_; // the terrain's own, when its vertices take them
    Vec3 size_{0};
    bool vertexColors_ = true;
    int chunksX_ = 0, chunksZ_ = 0;
    size_t fullTriangles_ = 0;
};

// A cheap fingerprint of a terrain's shape and colours: equal for the same world, so the
// chunks built for one level serve the next.
uint64_t terrainContentKey(int resolution, const std::vector<float>& heights01,
                           const std::vector<Color>& colors, Vec3 size, bool vertexColors = true);

} // namespace sky
