// SPDX-License-Identifier: MIT
#include "platform/terrain/terrain_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/terrain/parallel_rows.h"
#include "platform/terrain/terrain_vertices.h"

namespace sky {

namespace {

// Sample positions 0, step, 2 step, ... across `cells`, always ending on the last one so a
// narrow last chunk still meets the terrain's edge.
void samplePositions(int cells, int step, std::vector<int>& out) {
    out.clear();
    for (int i = 0; i < cells; i += step)
        out.push_back(i);
    out.push_back(cells);
}

// The height of a level's surface over a full-grid sample (x, z) inside its cell from
// (xa, za) to (xb, zb): cells split along the same diagonal as the full mesh (from the +x
// corner to the +z corner).
template <class H> float cellHeight(int xa, int xb, int za, int zb, int x, int z, const H& h) {
    float u = static_cast<float>(x - xa) / static_cast<float>(xb - xa);
    float v = static_cast<float>(z - za) / static_cast<float>(zb - za);
    float a = h(xa, za), b = h(xb, za), c = h(xa, zb), d = h(xb, zb);
    if (u + v <= 1) return a + (b - a) * u + (c - a) * v;
    return d + (c - d) * (1 - u) + (b - d) * (1 - v);
}

template <class H>
float surfaceHeight(const std::vector<int>& xs, const std::vector<int>& zs, int x, int z, const H& h) {
    size_t i = static_cast<size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    size_t j = static_cast<size_t>(std::upper_bound(zs.begin(), zs.end(), z) - zs.begin());
    i = std::clamp<size_t>(i, 1, xs.size() - 1);
    j = std::clamp<size_t>(j, 1, zs.size() - 1);
    return cellHeight(xs[i - 1], xs[i], zs[j - 1], zs[j], x, z, h);
}

// The heights of one chunk's samples, in world units, from its first sample.
struct ChunkHeights {
    const float* origin;
    int res;
    float operator()(int x, int z) const { return origin[z * res + x]; }
};

// Per level of detail: its sample positions across and down the chunk.
struct ChunkLevel {
    std::vector<int> xs, zs;
};

// The chunk's levels (finest first, each step twice the last, none coarser than the chunk)
// with each one's error against the full grid and its triangle count.
std::vector<ChunkLevel> measureLevels(TerrainChunk& ch, int lodCount, const ChunkHeights& height) {
    const int w = ch.cellsX, d = ch.cellsZ;
    std::vector<ChunkLevel> levels;
    for (int l = 0; l < lodCount; ++l) {
        int step = 1 << l;
        if (l > 0 && step > std::max(w, d)) break;
        ChunkLevel lv;
        samplePositions(w, step, lv.xs);
        samplePositions(d, step, lv.zs);
        levels.push_back(std::move(lv));
        TerrainChunkLod lod;
        lod.step = step;
        const ChunkLevel& L = levels.back();
        for (size_t j = 0; l > 0 && j + 1 < L.zs.size(); ++j)
            for (size_t i = 0; i + 1 < L.xs.size(); ++i)
                for (int z = L.zs[j]; z <= L.zs[j + 1]; ++z)
                    for (int x = L.xs[i]; x <= L.xs[i + 1]; ++x) {
                        float y = cellHeight(L.xs[i], L.xs[i + 1], L.zs[j], L.zs[j + 1], x, z, height);
                        lod.error = std::max(lod.error, std::fabs(height(x, z) - y));
                    }
        // A coarser level is never chosen as more exact than a finer one.
        if (!ch.lods.empty()) lod.error = std::max(lod.error, ch.lods.back().error);
        // Two triangles a cell, two a skirt segment along each of the four borders.
        const size_t across = L.xs.size() - 1, down = L.zs.size() - 1;
        lod.indexCount = static_cast<uint32_t>(6 * (across * down + 2 * (across + down)));
        ch.lods.push_back(lod);
    }
    return levels;
}

// The skirt must reach below wherever a neighbour's border may run, at any pair of
// levels: the border is shared, so both sides see the same polylines.
float borderGap(const TerrainChunk& ch, const std::vector<ChunkLevel>& levels, const ChunkHeights& height) {
    const int w = ch.cellsX, d = ch.cellsZ;
    auto along = [&](bool alongX, int fixed) {
        float gap = 0;
        int n = alongX ? w : d;
        for (int t = 0; t <= n; ++t) {
            float lo = 1e30f, hi = -1e30f;
            for (const ChunkLevel& L : levels) {
                int x = alongX ? t : fixed, z = alongX ? fixed : t;
                float y = surfaceHeight(L.xs, L.zs, x, z, height);
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            gap = std::max(gap, hi - lo);
        }
        return gap;
    };
    return std::max({along(true, 0), along(true, d), along(false, 0), along(false, w)});
}

// Local to the terrain, the skirt's depth below the lowest sample included.
void chunkBounds(TerrainChunk& ch, const ChunkHeights& height, float cellX, float cellZ) {
    const int w = ch.cellsX, d = ch.cellsZ;
    float lo = 1e30f, hi = -1e30f;
    for (int z = 0; z <= d; ++z)
        for (int x = 0; x <= w; ++x) {
            lo = std::min(lo, height(x, z));
            hi = std::max(hi, height(x, z));
        }
    ch.boundsMin =
        Vec3(static_cast<float>(ch.x0) * cellX, lo - ch.skirtDepth, static_cast<float>(ch.z0) * cellZ);
    ch.boundsMax = Vec3(static_cast<float>(ch.x0 + w) * cellX, hi, static_cast<float>(ch.z0 + d) * cellZ);
}

} // namespace

void TerrainChunks::build(int res, const std::vector<float>& h01, const std::vector<Color>& colors, Vec3 size,
                          bool vertexColors, int chunkCells) {
    chunks_.clear();
    heights01_.clear();
    colors_.clear();
    chunksX_ = chunksZ_ = 0;
    fullTriangles_ = 0;
    const size_t samples = static_cast<size_t>(std::max(res, 0)) * static_cast<size_t>(std::max(res, 0));
    if (res < 2 || h01.size() != samples) return;
    resolution_ = res;
    heights01_ = h01;
    if (vertexColors && colors.size() == samples) colors_ = colors;
    size_ = size;
    vertexColors_ = vertexColors;
    const int cells = res - 1;
    // Chunks stay small: a level's mesh is made in the frame that first draws it.
    chunkCells = std::clamp(chunkCells, 1, 128);
    chunkCells = std::min(chunkCells, cells);
    chunksX_ = chunksZ_ = (cells + chunkCells - 1) / chunkCells;
    fullTriangles_ = static_cast<size_t>(cells) * static_cast<size_t>(cells) * 2;
    int lodCount = 1;
    while ((1 << lodCount) <= chunkCells)
        ++lodCount;

    std::vector<float> heights(samples);
    for (size_t i = 0; i < samples; ++i)
        heights[i] = h01[i] * size.y;
    const float cellX = size.x / static_cast<float>(cells), cellZ = size.z / static_cast<float>(cells);
    chunks_.resize(static_cast<size_t>(chunksX_) * static_cast<size_t>(chunksZ_));
    auto buildOne = [&](int cx, int cz) {
        TerrainChunk& ch = chunks_[static_cast<size_t>(cz * chunksX_ + cx)];
        ch.x0 = cx * chunkCells;
        ch.z0 = cz * chunkCells;
        ch.cellsX = std::min(chunkCells, cells - ch.x0);
        ch.cellsZ = std::min(chunkCells, cells - ch.z0);
        const ChunkHeights height{
            heights.data() + static_cast<size_t>(ch.z0) * static_cast<size_t>(res) + ch.x0, res};
        const std::vector<ChunkLevel> levels = measureLevels(ch, lodCount, height);
        // Beyond the gap itself: a margin that also hides the odd pixel where a finer
        // border's vertex stands on a coarser neighbour's edge.
        ch.skirtDepth = borderGap(ch, levels, height) + std::max(0.25f, size.y * 0.002f);
        chunkBounds(ch, height, cellX, cellZ);
    };
    // The chunks are independent: a few threads build them, each every n-th row of chunks.
    parallelRows(chunksZ_, 4, [&](int first, int stride) {
        for (int cz = first; cz < chunksZ_; cz += stride)
            for (int cx = 0; cx < chunksX_; ++cx)
                buildOne(cx, cz);
    });
}

void TerrainChunks::levelMesh(size_t chunk, size_t level, std::vector<TerrainVertex>& V,
                              std::vector<uint32_t>& I) const {
    V.clear();
    I.clear();
    const TerrainChunk& ch = chunks_[chunk];
    const TerrainChunkLod& lod = ch.lods[level];
    const int w = ch.cellsX, d = ch.cellsZ, row = w + 1;
    std::vector<int> xs, zs;
    samplePositions(w, lod.step, xs);
    samplePositions(d, lod.step, zs);
    // Each sample's vertex on the surface, then its lowered copy on the skirt, made at
    // its first use.
    const size_t plane = static_cast<size_t>(row) * static_cast<size_t>(d + 1);
    std::vector<uint32_t> slot(2 * plane, UINT32_MAX);
    auto use = [&](int x, int z, bool skirt) {
        uint32_t& s = slot[(skirt ? plane : 0) + static_cast<size_t>(z * row + x)];
        if (s == UINT32_MAX) {
            s = static_cast<uint32_t>(V.size());
            TerrainVertex v =
                terrainVertexAt(resolution_, heights01_, colors_, size_, vertexColors_, ch.x0 + x, ch.z0 + z);
            if (skirt) v.position.y -= ch.skirtDepth;
            V.push_back(v);
        }
        I.push_back(s);
    };
    I.reserve(lod.indexCount);
    // The cells split from the +x corner to the +z corner, as the full mesh is.
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const int xa = xs[i], xb = xs[i + 1], za = zs[j], zb = zs[j + 1];
            use(xa, za, false), use(xa, zb, false), use(xb, za, false);
            use(xb, za, false), use(xa, zb, false), use(xb, zb, false);
        }
    auto skirtAlong = [&](bool alongX, int fixed) {
        const std::vector<int>& ts = alongX ? xs : zs;
        for (size_t k = 0; k + 1 < ts.size(); ++k) {
            int x0 = alongX ? ts[k] : fixed, z0 = alongX ? fixed : ts[k];
            int x1 = alongX ? ts[k + 1] : fixed, z1 = alongX ? fixed : ts[k + 1];
            use(x0, z0, false), use(x0, z0, true), use(x1, z1, false);
            use(x1, z1, false), use(x0, z0, true), use(x1, z1, true);
        }
    };
    skirtAlong(true, 0);
    skirtAlong(true, d);
    skirtAlong(false, 0);
    skirtAlong(false, w);
}

uint64_t terrainContentKey(int res, const std::vector<float>& h01, const std::vector<Color>& colors,
                           Vec3 size, bool vertexColors) {
    // FNV-1a over 64-bit words: quick enough to run at every level load over a 513² grid.
    uint64_t k = 1469598103934665603ull;
    auto mix = [&](uint64_t w) {
        k ^= w;
        k *= 1099511628211ull;
    };
    auto words = [&](const void* p, size_t bytes) {
        const auto* c = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t w;
            std::memcpy(&w, c + i, 8);
            mix(w);
        }
        uint64_t tail = 0;
        if (i < bytes) std::memcpy(&tail, c + i, bytes - i); // an empty list has no data pointer
        mix(tail ^ bytes);
    };
    mix(static_cast<uint64_t>(res) | (uint64_t(vertexColors) << 32));
    words(&size, sizeof size);
    words(h01.data(), h01.size() * sizeof(float));
    words(colors.data(), colors.size() * sizeof(Color));
    return k;
}

} // namespace sky
