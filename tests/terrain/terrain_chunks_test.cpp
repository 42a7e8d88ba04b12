// SPDX-License-Identifier: MIT
// The terrain's chunks and levels of detail, without a window: what each level's vertices
// stand on, how skirts close the slits between levels, which level a distance picks, and
// which chunks a view keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "platform/terrain/terrain_chunks.h"
#include "platform/terrain/terrain_lod_selector.h"
#include "platform/terrain/terrain_vertices.h"
#include "platform/terrain/view_frustum.h"

using namespace sky;

namespace {

// Rough ground: ridges, a pit and a cliff, so every coarser level really misses something.
std::vector<float> roughHeights(int res) {
    std::vector<float> h(static_cast<size_t>(res * res));
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float v = 0.5f + 0.3f * std::sin(x * 0.9f) * std::cos(z * 0.7f) + 0.1f * std::sin(x * z * 0.37f);
            if (x > res / 2) v += 0.15f; // a cliff across the middle
            h[static_cast<size_t>(z * res + x)] = std::clamp(v, 0.f, 1.f);
        }
    return h;
}

struct World {
    int res;
    Vec3 size;
    std::vector<float> h;
    TerrainChunks chunks;
    World(int res_, int chunkCells) : res(res_), size(64, 40, 48), h(roughHeights(res_)) {
        chunks.build(res, h, {}, size, true, chunkCells);
    }
    float cellX() const { return size.x / static_cast<float>(res - 1); }
    float cellZ() const { return size.z / static_cast<float>(res - 1); }
    int sampleX(const TerrainVertex& v) const {
        return static_cast<int>(std::lround(v.position.x / cellX()));
    }
    int sampleZ(const TerrainVertex& v) const {
        return static_cast<int>(std::lround(v.position.z / cellZ()));
    }
    float height(int x, int z) const { return h[static_cast<size_t>(z * res + x)] * size.y; }
    // One chunk's level as the renderer gets it: triangles as vertex triples.
    std::vector<TerrainVertex> triangles(const TerrainChunk& c, size_t lod) const {
        std::vector<TerrainVertex> vs, out;
        std::vector<uint32_t> is;
        chunks.levelMesh(static_cast<size_t>(&c - chunks.chunks().data()), lod, vs, is);
        EXPECT_EQ(is.size(), c.lods[lod].indexCount);
        for (uint32_t i : is)
            out.push_back(vs.at(i));
        return out;
    }
    bool isSkirt(const TerrainChunk& c, const TerrainVertex& v) const {
        return std::fabs(v.position.y - (height(sampleX(v), sampleZ(v)) - c.skirtDepth)) < 1e-4f;
    }
    // The surface of one level along a border line, as (position along the line, height).
    std::map<int, float> border(const TerrainChunk& c, size_t lod, bool alongZ, int line) const {
        std::map<int, float> pts;
        for (const TerrainVertex& v : triangles(c, lod)) {
            if (isSkirt(c, v)) continue;
            if ((alongZ ? sampleX(v) : sampleZ(v)) == line)
                pts[alongZ ? sampleZ(v) : sampleX(v)] = v.position.y;
        }
        return pts;
    }
};

float along(const std::map<int, float>& pts, int t) {
    auto hi = pts.lower_bound(t);
    if (hi->first == t) return hi->second;
    auto lo = std::prev(hi);
    float u = static_cast<float>(t - lo->first) / static_cast<float>(hi->first - lo->first);
    return lo->second + (hi->second - lo->second) * u;
}

} // namespace

TEST(TerrainChunks, EveryLevelStandsOnTheHeightfieldAndCoversItsChunk) {
    // 33 samples cut evenly into 8-cell chunks, and 30 samples whose last chunks are narrower.
    for (int res : {33, 30}) {
        World w(res, 8);
        ASSERT_EQ(w.chunks.chunks().size(), 16u) << res;
        std::vector<TerrainVertex> full;
        makeTerrainVertices(res, w.h, {}, w.size, full);
        for (const TerrainChunk& c : w.chunks.chunks()) {
            ASSERT_FALSE(c.lods.empty());
            for (size_t l = 0; l < c.lods.size(); ++l) {
                const TerrainChunkLod& L = c.lods[l];
                ASSERT_EQ(L.indexCount % 3, 0u);
                const std::vector<TerrainVertex> tris = w.triangles(c, l);
                ASSERT_EQ(tris.size(), L.indexCount);
                float area = 0;
                for (size_t i = 0; i < tris.size(); i += 3) {
                    const TerrainVertex* t[3] = {&tris[i], &tris[i + 1], &tris[i + 2]};
                    int skirts = 0;
                    for (const TerrainVertex* v : t) {
                        int x = w.sampleX(*v), z = w.sampleZ(*v);
                        ASSERT_GE(x, c.x0);
                        ASSERT_LE(x, c.x0 + c.cellsX);
                        ASSERT_GE(z, c.z0);
                        ASSERT_LE(z, c.z0 + c.cellsZ);
                        // On the level's own samples (or the chunk's far border), at the heightfield's
                        // height.
                        EXPECT_TRUE((x - c.x0) % L.step == 0 || x == c.x0 + c.cellsX) << res << " lod " << l;
                        EXPECT_TRUE((z - c.z0) % L.step == 0 || z == c.z0 + c.cellsZ) << res << " lod " << l;
                        // The very vertex the whole terrain's mesh has there (a skirt's only lower).
                        const TerrainVertex& f = full[static_cast<size_t>(z * res + x)];
                        EXPECT_EQ(v->normal, f.normal);
                        EXPECT_EQ(v->uv, f.uv);
                        EXPECT_EQ(v->color, f.color);
                        if (w.isSkirt(c, *v))
                            ++skirts;
                        else
                            EXPECT_EQ(v->position, f.position) << res << " lod " << l;
                    }
                    if (skirts) continue;
                    Vec3 a = t[1]->position - t[0]->position, b = t[2]->position - t[0]->position;
                    area += std::fabs(a.x * b.z - a.z * b.x) * 0.5f;
                }
                // No cell left out, none drawn twice.
                EXPECT_NEAR(area, c.cellsX * w.cellX() * c.cellsZ * w.cellZ(), 1e-2f) << res << " lod " << l;
                if (l > 0) {
                    EXPECT_GE(L.error, c.lods[l - 1].error);
                }
            }
            EXPECT_EQ(c.lods[0].error, 0.f);
        }
    }
    // Heights that do not fit the resolution build nothing.
    TerrainChunks none;
    none.build(33, std::vector<float>(5), {}, Vec3(1));
    EXPECT_TRUE(none.chunks().empty());
}

TEST(TerrainChunks, SkirtsCloseTheSlitBetweenNeighboursAtAnyTwoLevels) {
    World w(33, 8);
    const auto& cs = w.chunks.chunks();
    const int n = w.chunks.chunksX();
    bool sawGap = false;
    for (int cz = 0; cz < n; ++cz)
        for (int cx = 0; cx < n; ++cx)
            for (int dir = 0; dir < 2; ++dir) { // the neighbour at +x, then at +z
                if ((dir == 0 && cx + 1 >= n) || (dir == 1 && cz + 1 >= n)) continue;
                const TerrainChunk& a = cs[static_cast<size_t>(cz * n + cx)];
                const TerrainChunk& b =
                    cs[static_cast<size_t>(dir == 0 ? cz * n + cx + 1 : (cz + 1) * n + cx)];
                const bool alongZ = dir == 0;
                const int line = alongZ ? a.x0 + a.cellsX : a.z0 + a.cellsZ;
                const int from = alongZ ? a.z0 : a.x0, to = from + (alongZ ? a.cellsZ : a.cellsX);
                for (size_t la = 0; la < a.lods.size(); ++la)
                    for (size_t lb = 0; lb < b.lods.size(); ++lb) {
                        auto pa = w.border(a, la, alongZ, line), pb = w.border(b, lb, alongZ, line);
                        ASSERT_EQ(pa.begin()->first, from);
                        ASSERT_EQ(pa.rbegin()->first, to);
                        // Both borders are straight between samples, so the samples decide.
                        for (int t = from; t <= to; ++t) {
                            float ya = along(pa, t), yb = along(pb, t);
                            if (std::fabs(ya - yb) > 0.01f) sawGap = true;
                            // The higher side's skirt reaches below the lower side's surface.
                            if (ya >= yb)
                                EXPECT_LE(ya - a.skirtDepth, yb) << cx << "," << cz << " " << la << "/" << lb;
                            else
                                EXPECT_LE(yb - b.skirtDepth, ya) << cx << "," << cz << " " << la << "/" << lb;
                        }
                    }
            }
    EXPECT_TRUE(sawGap) << "the rough ground should open slits between levels";
    // Every border vertex of a level hangs its skirt: a vertex straight below it.
    const TerrainChunk& c = cs[5];
    for (size_t l = 0; l < c.lods.size(); ++l) {
        auto top = w.border(c, l, true, c.x0);
        for (auto [z, y] : top) {
            bool hung = false;
            for (const TerrainVertex& v : w.triangles(c, l)) {
                hung |= w.sampleX(v) == c.x0 && w.sampleZ(v) == z &&
                        std::fabs(v.position.y - (y - c.skirtDepth)) < 1e-4f;
            }
            EXPECT_TRUE(hung) << "lod " << l << " z " << z;
        }
    }
}

TEST(TerrainLod, DistanceAndHysteresisPickTheLevel) {
    TerrainChunk c;
    for (float e : {0.f, 0.5f, 1.f, 2.f, 4.f})
        c.lods.push_back({0, 1, e});
    TerrainLodPolicy p;
    p.fullDetailDistance = 100;
    p.pixelError = 1;
    p.hysteresis = 0.2f;
    const float k = 600; // a gap of 0.5 shows as one pixel at 300
    struct Case {
        float distance;
        int level;
    };
    for (Case cs : {Case{50, 0}, Case{299, 0}, Case{301, 1}, Case{700, 2}, Case{1300, 3}, Case{5000, 4}})
        EXPECT_EQ(TerrainLodSelector::allowed(c, cs.distance, k, p), cs.level) << cs.distance;
    // Ground with no detail to lose still stays whole near the eye.
    TerrainChunk flat;
    for (int l = 0; l < 4; ++l)
        flat.lods.push_back({0, 1 << l, 0.f});
    EXPECT_EQ(TerrainLodSelector::allowed(flat, 99, k, p), 0);
    EXPECT_EQ(TerrainLodSelector::allowed(flat, 101, k, p), 3);

    // Moving out past 300 and back: coarser only beyond 360, finer at once under 300.
    struct Step {
        float distance;
        int level;
    };
    int lod = -1;
    for (Step s : {Step{290, 0}, Step{330, 0}, Step{359, 0}, Step{365, 1}, Step{330, 1}, Step{301, 1},
                   Step{299, 0}, Step{320, 0}, Step{2000, 3}, Step{1300, 3}, Step{1100, 2}, Step{40, 0}}) {
        lod = TerrainLodSelector::choose(c, s.distance, k, lod, p);
        EXPECT_EQ(lod, s.level) << s.distance;
    }
    // The first choice has nothing to hold on to.
    EXPECT_EQ(TerrainLodSelector::choose(c, 330, k, -1, p), 1);
}

TEST(TerrainLod, NearChunksWholeFarOnesCoarser) {
    World w(65, 8); // 8x8 chunks over 64 x 48 units
    TerrainLodSelector sel;
    TerrainLodPolicy p;
    p.fullDetailDistance = 10;
    const Vec3 eye(2, 30, 2); // over the first chunk's corner
    const float k = 2;        // a tiny view, so the rough ground coarsens within the terrain
    sel.update(w.chunks, eye, k, p);
    const auto& cs = w.chunks.chunks();
    EXPECT_EQ(sel.lod(0), 0);
    int farthest = sel.lod(cs.size() - 1);
    EXPECT_GT(farthest, 0);
    for (size_t i = 0; i < cs.size(); ++i) {
        float d = TerrainLodSelector::distanceTo(cs[i], eye);
        if (d < p.fullDetailDistance) {
            EXPECT_EQ(sel.lod(i), 0) << i;
        }
        // A chunk's level keeps its gap under the pixel budget from here.
        EXPECT_LE(cs[i].lods[static_cast<size_t>(sel.lod(i))].error * k, p.pixelError * d + 1e-3f) << i;
    }
    // The distance is to the chunk's box: zero inside it.
    EXPECT_EQ(TerrainLodSelector::distanceTo(cs[0], Vec3(1, cs[0].boundsMin.y + 0.1f, 1)), 0.f);
}

TEST(TerrainCulling, AViewKeepsTheChunksInsideItsFrustum) {
    const Mat4 proj = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.3f, 500.f);
    // At the origin looking along +z (the engine's forward).
    const Mat4 view = glm::lookAt(Vec3(0, 10, 0), Vec3(0, 10, 1), Vec3(0, 1, 0));
    const ViewFrustum f(proj * view);
    struct Case {
        Vec3 mn, mx;
        bool visible;
        const char* what;
    };
    for (Case c :
         {Case{{-5, 0, 20}, {5, 5, 30}, true, "ahead"}, Case{{-5, 0, -30}, {5, 5, -20}, false, "behind"},
          Case{{200, 0, 20}, {220, 5, 30}, false, "far to the side"},
          Case{{-5, 0, 600}, {5, 5, 610}, false, "beyond the far plane"},
          Case{{-5, -50, -5}, {5, 50, 5}, true, "around the eye"},
          Case{{-100, 0, -10}, {100, 2, 400}, true, "straddling every side plane"},
          Case{{-5, 200, 20}, {5, 210, 30}, false, "high above the view"}})
        EXPECT_EQ(f.boxVisible(c.mn, c.mx), c.visible) << c.what;
    // A sphere goes only when it is wholly outside: one touching a side plane stays.
    struct Ball {
        Vec3 centre;
        float radius;
        bool visible;
        const char* what;
    };
    for (Ball b : {Ball{{0, 10, 25}, 1, true, "ahead"}, Ball{{0, 10, -25}, 1, false, "behind"},
                   Ball{{0, 10, -25}, 30, true, "behind but reaching past the eye"},
                   Ball{{0, 10, 520}, 10, false, "beyond the far plane"},
                   Ball{{0, 10, 495}, 10, true, "across the far plane"}})
        EXPECT_EQ(f.sphereVisible(b.centre, b.radius), b.visible) << b.what;

    // Over a built terrain, looking along +x from its middle: chunks behind the eye go.
    World w(65, 8);
    const Vec3 eye(32, 30, 24);
    const ViewFrustum g(proj * glm::lookAt(eye, eye + Vec3(1, -0.3f, 0), Vec3(0, 1, 0)));
    int kept = 0;
    for (const TerrainChunk& c : w.chunks.chunks()) {
        bool in = g.boxVisible(c.boundsMin, c.boundsMax);
        kept += in;
        if (c.boundsMax.x < eye.x - 0.5f) {
            EXPECT_FALSE(in) << c.x0 << "," << c.z0;
        }
        if (c.boundsMin.x <= eye.x && eye.x <= c.boundsMax.x && c.boundsMin.z <= eye.z &&
            eye.z <= c.boundsMax.z) {
            EXPECT_TRUE(in) << "the chunk under the eye";
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, static_cast<int>(w.chunks.chunks().size()));
}

TEST(TerrainChunks, TheContentKeyTellsWorldsApart) {
    const int res = 17;
    std::vector<float> h = roughHeights(res);
    const Vec3 size(64, 40, 48);
    const uint64_t k = terrainContentKey(res, h, {}, size);
    EXPECT_EQ(terrainContentKey(res, h, {}, size), k) << "the same world, loaded again";
    std::vector<float> dug = h;
    dug[100] -= 0.01f;
    EXPECT_NE(terrainContentKey(res, dug, {}, size), k);
    EXPECT_NE(terrainContentKey(res, h, {}, Vec3(64, 41, 48)), k);
    EXPECT_NE(terrainContentKey(res, h, std::vector<Color>(h.size(), Color(1, 0, 0)), size), k);
    EXPECT_NE(terrainContentKey(res, h, {}, size, false), k) << "white vertices are another mesh";
}
