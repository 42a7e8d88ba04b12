// SPDX-License-Identifier: MIT
#include "platform/terrain/terrain_vertices.h"

#include <algorithm>
#include <cmath>

#include "platform/terrain/parallel_rows.h"

namespace sky {

// Builds terrain vertices from a square grid of heights, one vertex for each sample. The
// single-vertex function derives position, normal, uv and colour from its arguments alone, so a
// vertex computed by itself equals the one in the full array. The whole-grid function checks the
// sizes once and then calls it for each sample. The single-vertex function makes no such check: it
// needs a resolution of at least 2 and a full set of heights.
TerrainVertex terrainVertexAt(int res, const std::vector<float>& h, const std::vector<Color>& colors,
                              Vec3 size, bool vertexColors, int x, int z) {
    const float step = 1.f / static_cast<float>(res - 1);
    auto at = [&](int sx, int sz) {
        sx = std::clamp(sx, 0, res - 1);
        sz = std::clamp(sz, 0, res - 1);
        return h[static_cast<size_t>(sz) * static_cast<size_t>(res) + static_cast<size_t>(sx)] * size.y;
    };
    const bool ownColors = colors.size() == h.size();
    float y = at(x, z);
    Vec3 p(static_cast<float>(x) * step * size.x, y, static_cast<float>(z) * step * size.z);
    float dx = step * size.x, dz = step * size.z;
    // For a surface y = f(x, z) an upward normal is (-df/dx, 1, -df/dz), here taken from the
    // neighbours on both sides. The clamp in at() keeps border samples from reading outside the
    // grid.
    Vec3 nrm = glm::normalize(
        Vec3((at(x - 1, z) - at(x + 1, z)) / (2 * dx), 1, (at(x, z - 1) - at(x, z + 1)) / (2 * dz)));
    Vec4 c(1);
    if (vertexColors && ownColors) {
        c = colors[static_cast<size_t>(z) * static_cast<size_t>(res) + static_cast<size_t>(x)].vec();
    } else if (vertexColors) {
        float h01 = size.y > 0 ? y / size.y : 0;
        // One minus the cosine of the tilt: 0 on flat ground, 0.25 at about 41 degrees, where rock
        // begins, and 0.4 at about 53 degrees, where it covers fully.
        float slope = 1 - nrm.y;
        const Vec4 sand(0.86f, 0.80f, 0.56f, 1), grass(0.40f, 0.62f, 0.27f, 1), dark(0.27f, 0.48f, 0.21f, 1),
            rock(0.55f, 0.52f, 0.48f, 1), snow(0.95f, 0.96f, 0.98f, 1);
        // A little per-vertex variation keeps the facets readable.
        float jitter =
            std::fmod(std::fabs(std::sin(static_cast<float>(x) * 12.9898f + static_cast<float>(z) * 78.233f) *
                                43758.5453f),
                      1.f);
        c = glm::mix(grass, dark, jitter * 0.6f);
        // The order matters: each later layer paints over the earlier ones, so rock covers sand
        // and snow covers rock. A height of 0.075 is halfway between sand and grass.
        if (h01 < 0.06f)
            c = sand;
        else if (h01 < 0.09f)
            c = glm::mix(sand, c, (h01 - 0.06f) / 0.03f);
        if (slope > 0.25f) c = glm::mix(c, rock, math::clamp01((slope - 0.25f) / 0.15f));
        // Snow is complete at 0.78, but ground steeper than 60 degrees takes at most 30 percent of
        // it.
        if (h01 > 0.72f)
            c = glm::mix(c, snow, math::clamp01((h01 - 0.72f) / 0.06f) * (slope < 0.5f ? 1.f : 0.3f));
    }
    return {p, nrm, Vec2(static_cast<float>(x) * step, static_cast<float>(z) * step), c};
}

void makeTerrainVertices(int res, const std::vector<float>& h, const std::vector<Color>& colors, Vec3 size,
                         std::vector<TerrainVertex>& out, bool vertexColors) {
    // Cleared before the check, so unusable input gives an empty result rather than stale
    // vertices.
    out.clear();
    size_t n = static_cast<size_t>(res) * static_cast<size_t>(res);
    if (res < 2 || h.size() != n) return;
    out.resize(n);
    // Each call writes just the rows it was given, into slots already sized above, so the calls
    // share no output element.
    parallelRows(res, 4, [&](int first, int stride) {
        for (int z = first; z < res; z += stride)
            for (int x = 0; x < res; ++x)
                out[static_cast<size_t>(z) * static_cast<size_t>(res) + static_cast<size_t>(x)] =
                    terrainVertexAt(res, h, colors, size, vertexColors, x, z);
    });
}

} // namespace sky
