// SPDX-License-Identifier: MIT
#pragma once
// Which level of detail each terrain chunk is drawn at. A level is allowed once its
// largest height gap to the full grid would show smaller than a pixel from where the eye
// is; nearby ground stays at full resolution whatever its shape. A chunk coarsens only
// some way past the distance where it would refine again, so one at a boundary does not
// flicker between two levels as the craft bobs.
#include <cstdint>
#include <vector>

#include "platform/terrain/terrain_chunks.h"

namespace sky {

struct TerrainLodPolicy {
    float fullDetailDistance = 160; // world units from the eye to the chunk's box
    float pixelError = 0.75f;       // the largest gap allowed on screen, in pixels
    float hysteresis = 0.2f;        // coarsening waits until this fraction farther
};

class TerrainLodSelector {
  public:
    // `eye` in the terrain's local space; `pixelsAtUnit` is how many pixels a height of one
    // unit spans at a distance of one unit: viewport height / (2 tan(fov / 2)).
    void update(const TerrainChunks& chunks, Vec3 eye, float pixelsAtUnit,
                const TerrainLodPolicy& policy = {});
    int lod(size_t chunk) const { return chunk < lods_.size() ? lods_[chunk] : 0; }
    void reset() { lods_.clear(); }

    // The coarsest level allowed at `distance`.
    static int allowed(const TerrainChunk& chunk, float distance, float pixelsAtUnit,
                       const TerrainLodPolicy& policy);
    // The level after `current` (-1: none yet) at `distance`, with the hysteresis.
    static int choose(const TerrainChunk& chunk, float distance, float pixelsAtUnit, int current,
                      const TerrainLodPolicy& policy);
    static float distanceTo(const TerrainChunk& chunk, Vec3 eye);

  private:
    std::vector<int8_t> lods_;
};

} // namespace sky
