#include "platform/terrain/terrain_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/terrain/parallel_rows.h"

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

} // namespace

void TerrainChunks::build(int res, const std::vector<float>& h01, const std::vector<Color>& colors, Vec3 size,
                          bool vertexColors, int chunkCells) {
    chunks_.clear();
    vertices_.clear();
    indices_.clear();
    chunksX_ = chunksZ_ = 0;
    fullTriangles_ = 0;
    std::vector<TerrainVertex> grid;
    makeTerrainVertices(res, h01, colors, size, grid, vertexColors);
    if (grid.empty()) return;
    const int cells = res - 1;
    // Chunk-local 16-bit indices: a chunk's grid and skirt stay well under 65536 vertices.
    chunkCells = std::clamp(chunkCells, 1, 128);
    chunkCells = std::min(chunkCells, cells);
    chunksX_ = chunksZ_ = (cells + chunkCells - 1) / chunkCells;
    fullTriangles_ = static_cast<size_t>(cells) * static_cast<size_t>(cells) * 2;
    int lodCount = 1;
    while ((1 << lodCount) <= chunkCells)
        ++lodCount;

    auto gridAt = [&](int x, int z) -> const TerrainVertex& {
        return grid[static_cast<size_t>(z) * static_cast<size_t>(res) + static_cast<size_t>(x)];
    };
    std::vector<float> heights(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        heights[i] = grid[i].position.y;
    // One chunk into its own vertex and index lists, numbered from 0; joined in order below.
    struct Part {
        TerrainChunk chunk;
        std::vector<TerrainVertex> V;
        std::vector<uint16_t> I;
    };
    std::vector<Part> parts(static_cast<size_t>(chunksX_) * static_cast<size_t>(chunksZ_));
    auto buildOne = [&](int cx, int cz, std::vector<int>& ring) {
        Part& part = parts[static_cast<size_t>(cz * chunksX_ + cx)];
        std::vector<TerrainVertex>& V = part.V;
        std::vector<uint16_t>& I = part.I;
        TerrainChunk& ch = part.chunk;
        ch.x0 = cx * chunkCells;
        ch.z0 = cz * chunkCells;
        ch.cellsX = std::min(chunkCells, cells - ch.x0);
        ch.cellsZ = std::min(chunkCells, cells - ch.z0);
        ch.baseVertex = static_cast<uint32_t>(V.size());
        const int w = ch.cellsX, d = ch.cellsZ, row = w + 1;
        V.reserve(static_cast<size_t>(row * (d + 1) + 2 * (w + d)));
        I.reserve(static_cast<size_t>(w * d) * 6 * 4 / 3 + static_cast<size_t>(w + d) * 24);
        const float* origin = heights.data() + static_cast<size_t>(ch.z0) * static_cast<size_t>(res) + ch.x0;
        auto height = [origin, res](int x, int z) { return origin[z * res + x]; };

        // Per level: its sample positions and its largest gap to the full grid.
        struct Level {
            std::vector<int> xs, zs;
        };
        std::vector<Level> levels;
        for (int l = 0; l < lodCount; ++l) {
            int step = 1 << l;
            if (l > 0 && step > std::max(w, d)) break;
            Level lv;
            samplePositions(w, step, lv.xs);
            samplePositions(d, step, lv.zs);
            levels.push_back(std::move(lv));
            TerrainChunkLod lod;
            lod.step = step;
            const Level& L = levels.back();
            for (size_t j = 0; l > 0 && j + 1 < L.zs.size(); ++j)
                for (size_t i = 0; i + 1 < L.xs.size(); ++i)
                    for (int z = L.zs[j]; z <= L.zs[j + 1]; ++z)
                        for (int x = L.xs[i]; x <= L.xs[i + 1]; ++x) {
                            float y = cellHeight(L.xs[i], L.xs[i + 1], L.zs[j], L.zs[j + 1], x, z, height);
                            lod.error = std::max(lod.error, std::fabs(height(x, z) - y));
                        }
            // A coarser level is never chosen as more exact than a finer one.
            if (!ch.lods.empty()) lod.error = std::max(lod.error, ch.lods.back().error);
            ch.lods.push_back(lod);
        }

        // The skirt must reach below wherever a neighbour's border may run, at any pair of
        // levels: the border is shared, so both sides see the same polylines.
        auto borderGap = [&](bool alongX, int fixed) {
            float gap = 0;
            int n = alongX ? w : d;
            for (int t = 0; t <= n; ++t) {
                float lo = 1e30f, hi = -1e30f;
                for (const Level& L : levels) {
                    int x = alongX ? t : fixed, z = alongX ? fixed : t;
                    float y = surfaceHeight(L.xs, L.zs, x, z, height);
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
                gap = std::max(gap, hi - lo);
            }
            return gap;
        };
        float gap =
            std::max({borderGap(true, 0), borderGap(true, d), borderGap(false, 0), borderGap(false, w)});
        // Beyond the gap itself: a margin that also hides the odd pixel where a finer
        // border's vertex stands on a coarser neighbour's edge.
        ch.skirtDepth = gap + std::max(0.25f, size.y * 0.002f);

        // Vertices: the chunk's full grid, then one lowered copy of each border sample.
        ch.boundsMin = Vec3(1e30f);
        ch.boundsMax = Vec3(-1e30f);
        for (int z = 0; z <= d; ++z)
            for (int x = 0; x <= w; ++x) {
                const TerrainVertex& v = gridAt(ch.x0 + x, ch.z0 + z);
                V.push_back(v);
                ch.boundsMin = glm::min(ch.boundsMin, v.position);
                ch.boundsMax = glm::max(ch.boundsMax, v.position);
            }
        ring.assign(static_cast<size_t>(row) * static_cast<size_t>(d + 1), -1);
        auto local = [&](int x, int z) { return static_cast<uint16_t>(z * row + x); };
        auto skirt = [&](int x, int z) {
            int& s = ring[static_cast<size_t>(z * row + x)];
            if (s < 0) {
                s = static_cast<int>(V.size() - ch.baseVertex);
                TerrainVertex v = gridAt(ch.x0 + x, ch.z0 + z);
                v.position.y -= ch.skirtDepth;
                V.push_back(v);
            }
            return static_cast<uint16_t>(s);
        };
        ch.boundsMin.y -= ch.skirtDepth;

        auto grow = [&](size_t n) {
            I.resize(I.size() + n);
            return I.data() + I.size() - n;
        };
        for (size_t l = 0; l < levels.size(); ++l) {
            const Level& L = levels[l];
            TerrainChunkLod& lod = ch.lods[l];
            lod.firstIndex = static_cast<uint32_t>(I.size());
            for (size_t j = 0; j + 1 < L.zs.size(); ++j)
                for (size_t i = 0; i + 1 < L.xs.size(); ++i) {
                    uint16_t a = local(L.xs[i], L.zs[j]), b = local(L.xs[i + 1], L.zs[j]);
                    uint16_t c = local(L.xs[i], L.zs[j + 1]), e = local(L.xs[i + 1], L.zs[j + 1]);
                    uint16_t* o = grow(6);
                    o[0] = a, o[1] = c, o[2] = b, o[3] = b, o[4] = c, o[5] = e;
                }
            auto skirtAlong = [&](bool alongX, int fixed) {
                const std::vector<int>& ts = alongX ? L.xs : L.zs;
                for (size_t k = 0; k + 1 < ts.size(); ++k) {
                    int x0 = alongX ? ts[k] : fixed, z0 = alongX ? fixed : ts[k];
                    int x1 = alongX ? ts[k + 1] : fixed, z1 = alongX ? fixed : ts[k + 1];
                    uint16_t p = local(x0, z0), q = local(x1, z1), pl = skirt(x0, z0), ql = skirt(x1, z1);
                    uint16_t* o = grow(6);
                    o[0] = p, o[1] = pl, o[2] = q, o[3] = q, o[4] = pl, o[5] = ql;
                }
            };
            skirtAlong(true, 0);
            skirtAlong(true, d);
            skirtAlong(false, 0);
            skirtAlong(false, w);
            lod.indexCount = static_cast<uint32_t>(I.size()) - lod.firstIndex;
        }
    };
    // The chunks are independent: a few threads build them, each every n-th row of chunks.
    parallelRows(chunksZ_, 4, [&](int first, int stride) {
        std::vector<int> ring; // skirt vertex of each border sample, -1 inside
        for (int cz = first; cz < chunksZ_; cz += stride)
            for (int cx = 0; cx < chunksX_; ++cx)
                buildOne(cx, cz, ring);
    });

    // Joined part by part, each let go of once copied, so the world's geometry is not held
    // three times over at its peak.
    std::vector<TerrainVertex>().swap(grid);
    size_t nv = 0, ni = 0;
    for (const Part& part : parts) {
        nv += part.V.size();
        ni += part.I.size();
    }
    vertices_.reserve(nv);
    indices_.reserve(ni);
    chunks_.reserve(parts.size());
    for (Part& part : parts) {
        part.chunk.baseVertex = static_cast<uint32_t>(vertices_.size());
        for (TerrainChunkLod& lod : part.chunk.lods)
            lod.firstIndex += static_cast<uint32_t>(indices_.size());
        vertices_.insert(vertices_.end(), part.V.begin(), part.V.end());
        indices_.insert(indices_.end(), part.I.begin(), part.I.end());
        chunks_.push_back(std::move(part.chunk));
        std::vector<TerrainVertex>().swap(part.V);
        std::vector<uint16_t>().swap(part.I);
    }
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
