// SPDX-License-Identifier: MIT
#include "platform/terrain/terrain_lod_selector.h"

#include <algorithm>

namespace sky {

// Picks a level of detail for each terrain chunk from its distance to the eye, keeping the last
// choice in lods_ so that update can steady the next one. A level passes when its error, projected
// to pixels at that distance, stays within pixelError.
int TerrainLodSelector::allowed(const TerrainChunk& ch, float distance, float pixelsAtUnit,
                                const TerrainLodPolicy& p) {
    if (distance < p.fullDetailDistance || ch.lods.empty()) return 0;
    // Errors grow with the level, so the first one over the limit ends the search.
    int best = 0;
    for (size_t l = 1; l < ch.lods.size(); ++l) {
        if (ch.lods[l].error * pixelsAtUnit > p.pixelError * distance) break;
        best = static_cast<int>(l);
    }
    return best;
}

// Coarsening waits for extra distance while refining is immediate: with hysteresis 0.25, a level
// allowed from 200 is taken up at 250 and dropped below 200.
int TerrainLodSelector::choose(const TerrainChunk& ch, float distance, float pixelsAtUnit, int current,
                               const TerrainLodPolicy& p) {
    int finest = allowed(ch, distance / (1 + p.hysteresis), pixelsAtUnit, p);
    int coarsest = allowed(ch, distance, pixelsAtUnit, p);
    if (current < 0) return coarsest;
    return std::clamp(current, finest, coarsest);
}

float TerrainLodSelector::distanceTo(const TerrainChunk& ch, Vec3 eye) {
    Vec3 nearest = glm::clamp(eye, ch.boundsMin, ch.boundsMax);
    return glm::length(eye - nearest);
}

void TerrainLodSelector::update(const TerrainChunks& chunks, Vec3 eye, float pixelsAtUnit,
                                const TerrainLodPolicy& p) {
    const auto& cs = chunks.chunks();
    // -1 marks a chunk with no level yet, which takes the coarsest allowed.
    if (lods_.size() != cs.size()) lods_.assign(cs.size(), -1);
    for (size_t i = 0; i < cs.size(); ++i)
        lods_[i] = static_cast<int8_t>(choose(cs[i], distanceTo(cs[i], eye), pixelsAtUnit, lods_[i], p));
}

} // namespace sky
