// SPDX-License-Identifier: MIT
// The navigation mesh: Recast tiles over the scene's static geometry (queried with Detour
// in navigation_queries.cpp).
// Walkable ground is terrain, static colliders on the scene's walkable layers and anything
// under a NavMeshSource; other static colliders are obstacles that the mesh flows round.
#include "platform/navigation/navigation.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/engine_options.h"
#include "platform/core/json_read.h"
#include "platform/core/usable_cpus.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/nav_mesh_source.h"
#include "platform/navigation/navigation_impl.h"
#include "platform/physics/physics.h"
#include "platform/physics/primitive_meshes.h"
#include "platform/scene/world.h"
#include "platform/terrain/terrain.h"

namespace sky {

namespace {

constexpr int kTileCells = 128;
// Frames from the start of a build ahead to the agents' first use of it: two seconds at
// 60 frames a second; the largest level's mesh took a quarter to a half of that on a
// busy machine.
constexpr int64_t kHandOverFrames = 120;
// buildTiles sets it on walkable polygons and the query filter asks for it; the two have to agree
// or no path is found.
constexpr unsigned short kWalkFlag = 1;

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Deep water: ground within a footprint and below `below` is carved out of the tiles.
    struct Water {
        float footprint[12]; // four corners, x y z, in order round the box's top
        float below;
    };
    std::vector<Water> water;
    float bmin[3] = {1e30f, 1e30f, 1e30f};
    float bmax[3] = {-1e30f, -1e30f, -1e30f};

    int vertex(Vec3 p) {
        verts.insert(verts.end(), {p.x, p.y, p.z});
        for (int i = 0; i < 3; ++i) {
            bmin[i] = std::min(bmin[i], p[i]);
            bmax[i] = std::max(bmax[i], p[i]);
        }
        return static_cast<int>(verts.size() / 3 - 1);
    }
    // The corners must have been added with vertex() first. Their winding decides which way the
    // normal points, so a face looking down is not walkable. With a slope limit of 45 degrees
    // cosSlope is about 0.707: a floor has n.y / l = 1 and passes, a wall has 0 and becomes an
    // obstacle. A triangle without area has l = 0 and is never walkable.
    void triangle(int a, int b, int c, bool walkable, float cosSlope) {
        tris.insert(tris.end(), {a, b, c});
        auto v = [&](int i) {
            return Vec3(verts[3 * static_cast<size_t>(i)], verts[3 * static_cast<size_t>(i) + 1],
                        verts[3 * static_cast<size_t>(i) + 2]);
        };
        Vec3 n = glm::cross(v(b) - v(a), v(c) - v(a));
        float l = glm::length(n);
        bool flatEnough = l > 0 && n.y / l > cosSlope;
        areas.push_back(walkable && flatEnough ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
};

void addMesh(Geometry& g, const Mat4& m, const std::vector<Vec3>& v, const std::vector<int>& t, bool walkable,
             float cosSlope) {
    // The mesh's own indices count from zero, so they are shifted by the vertices already there:
    // with 8 present, index 2 becomes 10.
    int base = static_cast<int>(g.verts.size() / 3);
    for (const Vec3& p : v)
        g.vertex(Vec3(m * Vec4(p, 1)));
    // One or two indices left over at the end are dropped.
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        g.triangle(base + t[i], base + t[i + 1], base + t[i + 2], walkable, cosSlope);
}

// What the geometry takes from a terrain or a static collider, copied on the game's thread
// so that a build on other threads never reads the scene.
struct TerrainShape {
    int resolution = 0;
    Vec3 size{0}, origin{0};
    std::vector<float> heights;
};
struct ColliderShape {
    char kind = '-'; // b(ox), s(phere), k (capsule), m(esh), - (none: terrain colliders)
    Mat4 world{1};
    Vec3 center{0}, size{0};
    std::string mesh;
    bool walkable = false;
};

void addTerrain(Geometry& g, const TerrainShape& terrain, float cosSlope) {
    int res = terrain.resolution;
    const auto& h = terrain.heights;
    if (res < 2 || h.size() != static_cast<size_t>(res) * static_cast<size_t>(res)) return;
    Vec3 o = terrain.origin;
    float dx = terrain.size.x / static_cast<float>(res - 1),
          dz = terrain.size.z / static_cast<float>(res - 1);
    int base = static_cast<int>(g.verts.size() / 3);
    // A big terrain is most of the geometry: grown once, not doubling its way there.
    const size_t cells = static_cast<size_t>(res - 1) * static_cast<size_t>(res - 1);
    g.verts.reserve(g.verts.size() + 3 * static_cast<size_t>(res) * static_cast<size_t>(res));
    g.tris.reserve(g.tris.size() + 6 * cells);
    g.areas.reserve(g.areas.size() + 2 * cells);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            g.vertex(o + Vec3(dx * static_cast<float>(x),
                              h[static_cast<size_t>(z * res + x)] * terrain.size.y,
                              dz * static_cast<float>(z)));
    for (int z = 0; z + 1 < res; ++z)
        for (int x = 0; x + 1 < res; ++x) {
            int a = base + z * res + x, b = a + 1, c = a + res, d = c + 1;
            g.triangle(a, c, d, true, cosSlope);
            g.triangle(a, d, b, true, cosSlope);
        }
}

void addCollider(Geometry& g, const ColliderShape& c, const std::string& assets, float cosSlope) {
    std::vector<Vec3> v;
    std::vector<int> t;
    std::string err;
    if (c.kind == 'm') {
        if (!physics_meshes::load(c.mesh, assets, v, t, err)) return;
        for (auto& p : v)
            p += c.center;
        addMesh(g, c.world, v, t, c.walkable, cosSlope);
        return;
    }
    if (c.kind == '-') return; // terrain colliders come in through their Terrain
    physics_meshes::load("box", assets, v, t, err);
    for (auto& p : v)
        p = p * c.size + c.center;
    addMesh(g, c.world, v, t, c.walkable, cosSlope);
}

// Frees a Recast object on whichever return leaves buildTile. Copying is forbidden because two
// owners would free it twice.
template <class T, void (*Free)(T*)> struct Owned {
    T* p;
    explicit Owned(T* x) : p(x) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T& operator*() { return *p; }
    T* operator->() { return p; }
};

} // namespace

Navigation::Impl::Impl(World& w, Log& l, const EngineOptions& o) : world(w), log(l), opts(o) {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    crowd.reserve(256);
    avoidance = dtAllocObstacleAvoidanceQuery();
    if (avoidance) avoidance->init(12, 16);
    // The crowd module's own "medium quality" settings.
    avoidanceParams.velBias = 0.4f;
    avoidanceParams.weightDesVel = 2.0f;
    avoidanceParams.weightCurVel = 0.75f;
    avoidanceParams.weightSide = 0.75f;
    avoidanceParams.weightToi = 2.5f;
    avoidanceParams.horizTime = 2.5f;
    avoidanceParams.gridSize = 33;
    avoidanceParams.adaptiveDivs = 7;
    avoidanceParams.adaptiveRings = 2;
    avoidanceParams.adaptiveDepth = 2;
}
Navigation::Impl::~Impl() {
    prebuild.reset();
    clear();
    if (cachedMesh) dtFreeNavMesh(cachedMesh);
    dtFreeObstacleAvoidanceQuery(avoidance);
}

// Drops the current mesh but keeps a finished one aside in cachedMesh, still described by
// cachedKey, so that a rebuild over the same geometry can take it back. A mesh whose build did not
// finish is freed instead. It also forgets a failure, which lets ensureBuilt try again.
void Navigation::Impl::clear() {
    // The query points into the mesh, so it goes first.
    if (query) dtFreeNavMeshQuery(query);
    if (mesh && built && !cachedMesh) {
        cachedMesh = mesh;
        cachedTiles = tiles;
    } else if (mesh) {
        dtFreeNavMesh(mesh);
    }
    query = nullptr;
    mesh = nullptr;
    built = false;
    failed = false;
    tiles = 0;
    terrains.clear();
}

namespace {

// What the mesh is built from, in the order the build meets it: the terrains and the
// static colliders, with everything of theirs that the geometry depends on written into
// the signature. Equal signatures give equal geometry, so a mesh built ahead from one
// list is the mesh the other would build.
struct Sources {
    struct Item {
        Terrain* terrain = nullptr; // watched for height changes, on the game's thread only
        TerrainShape terrainShape;
        ColliderShape collider;
    };
    std::vector<Item> items;
    // Trigger boxes on the water layers, copied: the geometry is gathered on the build's
    // thread, where the scene's own objects may be gone.
    struct WaterBox {
        Mat4 toWorld;
        Vec3 center, size;
    };
    std::vector<WaterBox> water;
    std::string signature; // bytes

    // Copies the bytes of the value itself. For a pointer that is the address, not what it points
    // to; for an array it is all the elements.
    template <class T> void note(const T& v) {
        signature.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void note(const std::string& text) {
        // The length in front keeps neighbours apart: "ab" then "c" would otherwise leave the same
        // bytes as "a" then "bc".
        note(text.size());
        signature.append(text);
    }
};

void noteCollider(Sources& out, Collider& c, uint32_t walkableLayers) {
    SceneObject& o = c.sceneObject();
    ColliderShape& shape = out.items.back().collider;
    const bool onWalkableLayer =
        o.layer() >= 0 && o.layer() < 32 && (walkableLayers & layerBit(o.layer())) != 0;
    const bool source = c.getBehaviourInParent<NavMeshSource>() != nullptr;
    shape.walkable = onWalkableLayer || source;
    shape.world = o.transform().localToWorld();
    shape.center = c.center;
    out.note('c');
    out.note(&c);
    out.note(onWalkableLayer);
    out.note(source);
    out.note(shape.world);
    out.note(c.center);
    if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
        out.note('b');
        out.note(b->size);
        shape.size = b->size;
        shape.kind = 'b';
    } else if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
        out.note('s');
        out.note(sp->radius);
        shape.size = Vec3(2 * sp->radius);
        shape.kind = 'b'; // as a box of its size, as every primitive
    } else if (auto* k = dynamic_cast<CapsuleCollider*>(&c)) {
        out.note('k');
        out.note(k->radius);
        out.note(k->height);
        out.note(k->direction);
        shape.size = Vec3(2 * k->radius);
        shape.size[std::clamp(k->direction, 0, 2)] = std::max(k->height, 2 * k->radius);
        shape.kind = 'b';
    } else if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        out.note('m');
        out.note(mc->mesh);
        shape.mesh = mc->mesh;
        shape.kind = 'm';
    } else {
        out.note('-');
    }
}

void collectSources(const World& world, const NavSettings& s, Sources& out) {
    out.items.clear();
    out.water.clear();
    out.signature.clear();
    const float knobs[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.wadeDepth};
    out.note(knobs);
    out.note(s.walkableLayers);
    out.note(s.waterLayers);
    for (SceneObject* o : world.allObjects()) {
        if (o->isPrototype() || o->destroyed() || !o->activeInHierarchy()) continue;
        if (auto* t = o->getBehaviour<Terrain>(); t && t->enabled()) {
            out.items.emplace_back();
            Sources::Item& it = out.items.back();
            it.terrain = t;
            it.terrainShape.resolution = t->resolution;
            it.terrainShape.size = t->size;
            it.terrainShape.origin = t->transform().position();
            it.terrainShape.heights = t->heights();
            out.note('t');
            out.note(t);
            out.note(t->revision());
            out.note(t->resolution);
            out.note(t->size);
            out.note(t->transform().position());
            out.note(t->heights().data());
            out.note(t->heights().size());
        }
        for (auto& b : o->behaviours()) {
            auto* c = dynamic_cast<Collider*>(b.get());
            if (c && c->enabled() && c->isTrigger && o->layer() >= 0 && o->layer() < 32 &&
                (s.waterLayers & layerBit(o->layer())) != 0)
                if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                    out.water.push_back({o->transform().localToWorld(), box->center, box->size});
                    out.note('w');
                    out.note(out.water.back().toWorld);
                    out.note(box->center);
                    out.note(box->size);
                }
            if (!c || !c->enabled() || c->isTrigger || c->getBehaviourInParent<Rigidbody>()) continue;
            out.items.emplace_back();
            noteCollider(out, *c, s.walkableLayers);
        }
    }
}

// The water boxes as the tiles carve them: the footprint of each box's top in the world,
// and the height below which ground is under more than the wading depth (the lowest
// corner of the top, for a box that slopes with a river).
void addWater(Geometry& g, const std::vector<Sources::WaterBox>& water, float wadeDepth) {
    for (const Sources::WaterBox& b : water) {
        const Mat4& m = b.toWorld;
        const Vec3 lo = b.center - b.size * 0.5f, hi = b.center + b.size * 0.5f;
        Geometry::Water w;
        w.below = 1e30f;
        const Vec2 corners[4] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
        for (int i = 0; i < 4; ++i) {
            const Vec3 top(m * Vec4(corners[i].x, hi.y, corners[i].y, 1));
            w.footprint[3 * i] = top.x;
            w.footprint[3 * i + 1] = top.y;
            w.footprint[3 * i + 2] = top.z;
            w.below = std::min(w.below, top.y - wadeDepth);
        }
        g.water.push_back(w);
    }
}

void gather(Geometry& g, const Sources& src, const std::string& assets, const NavSettings& s) {
    const float cosSlope = std::cos(std::clamp(s.agentSlope, 0.f, 89.f) * math::kDeg2Rad);
    for (const Sources::Item& it : src.items) {
        if (it.terrain)
            addTerrain(g, it.terrainShape, cosSlope);
        else
            addCollider(g, it.collider, assets, cosSlope);
    }
    addWater(g, src.water, s.wadeDepth);
}

bool walkable(const Geometry& g) {
    return std::find(g.areas.begin(), g.areas.end(), RC_WALKABLE_AREA) != g.areas.end();
}

// Everything the tiles depend on: the geometry, its walkable marks and the settings.
uint64_t geometryKey(const Geometry& g, const NavSettings& s) {
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            key = (key ^ w) * 1099511628211ull;
        }
        for (; i < n; ++i)
            key = (key ^ b[i]) * 1099511628211ull;
    };
    mix(g.verts.data(), g.verts.size() * sizeof(float));
    mix(g.tris.data(), g.tris.size() * sizeof(int));
    mix(g.areas.data(), g.areas.size());
    mix(g.water.data(), g.water.size() * sizeof(Geometry::Water));
    const float knobs[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize};
    mix(knobs, sizeof knobs);
    return key;
}

// Recast's tiles of the geometry into a new mesh; false with the reason when there can be
// no mesh. `abandon` (given when built ahead) stops the workers between tiles.
// `kept` (when given) gets a copy of every tile's data as built, for the disk cache.
bool buildTiles(const Geometry& g, const NavSettings& s, dtNavMesh*& mesh, int& tiles, std::string& why,
                const std::atomic<bool>* abandon, std::vector<std::vector<unsigned char>>* kept) {
    mesh = nullptr;
    tiles = 0;
    const float cs = std::max(0.05f, s.cellSize);
    const float ch = cs * 0.5f;
    const int walkH = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    const int walkR = static_cast<int>(std::ceil(s.agentRadius / cs));
    const int border = walkR + 3;
    const float tileW = kTileCells * cs;
    int tw = std::max(1, static_cast<int>(std::ceil((g.bmax[0] - g.bmin[0]) / tileW)));
    int th = std::max(1, static_cast<int>(std::ceil((g.bmax[2] - g.bmin[2]) / tileW)));

    int tileBits = 1;
    while ((1 << tileBits) < tw * th)
        ++tileBits;
    if (tileBits > 14) {
        why = "the world is too large for the cell size";
        return false;
    }
    dtNavMeshParams params{};
    params.orig[0] = g.bmin[0];
    params.orig[1] = g.bmin[1];
    params.orig[2] = g.bmin[2];
    params.tileWidth = tileW;
    params.tileHeight = tileW;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        if (mesh) dtFreeNavMesh(mesh);
        mesh = nullptr;
        why = "cannot create the mesh";
        return false;
    }

    // Triangles by tile, so each tile rasterises only what reaches it.
    std::vector<std::vector<int>> buckets(static_cast<size_t>(tw * th));
    const float pad = static_cast<float>(border) * cs;
    size_t ntris = g.tris.size() / 3;
    for (size_t i = 0; i < ntris; ++i) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &g.verts[3 * static_cast<size_t>(g.tris[3 * i + static_cast<size_t>(k)])];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - pad - g.bmin[0]) / tileW)));
        int x1 = std::min(tw - 1, static_cast<int>(std::floor((hi[0] + pad - g.bmin[0]) / tileW)));
        int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - pad - g.bmin[2]) / tileW)));
        int z1 = std::min(th - 1, static_cast<int>(std::floor((hi[1] + pad - g.bmin[2]) / tileW)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[static_cast<size_t>(z * tw + x)].push_back(static_cast<int>(i));
    }

    const int nverts = static_cast<int>(g.verts.size() / 3);
    struct TileData {
        unsigned char* data = nullptr;
        int size = 0;
    };
    std::vector<TileData> tileData(static_cast<size_t>(tw * th));
    // Tiles are independent: threads build them, and they join the mesh in tile order, so
    // the result does not depend on which thread finished first.
    auto buildTile = [&](int tx, int tz, rcContext& ctx, std::vector<int>& tileTris,
                         std::vector<unsigned char>& tileAreas) {
        const auto& bucket = buckets[static_cast<size_t>(tz * tw + tx)];
        if (bucket.empty()) return;
        rcConfig cfg{};
        cfg.cs = cs;
        cfg.ch = ch;
        cfg.walkableSlopeAngle = s.agentSlope;
        cfg.walkableHeight = walkH;
        cfg.walkableClimb = walkClimb;
        cfg.walkableRadius = walkR;
        cfg.maxEdgeLen = static_cast<int>(12 / cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.tileSize = kTileCells;
        cfg.borderSize = border;
        cfg.width = cfg.height = kTileCells + 2 * border;
        cfg.detailSampleDist = cs * 6;
        cfg.detailSampleMaxError = ch;
        cfg.bmin[0] = g.bmin[0] + static_cast<float>(tx) * tileW - pad;
        cfg.bmin[1] = g.bmin[1];
        cfg.bmin[2] = g.bmin[2] + static_cast<float>(tz) * tileW - pad;
        cfg.bmax[0] = g.bmin[0] + static_cast<float>(tx + 1) * tileW + pad;
        cfg.bmax[1] = g.bmax[1] + s.agentHeight;
        cfg.bmax[2] = g.bmin[2] + static_cast<float>(tz + 1) * tileW + pad;

        tileTris.clear();
        tileAreas.clear();
        for (int i : bucket) {
            tileTris.insert(tileTris.end(), &g.tris[3 * static_cast<size_t>(i)],
                            &g.tris[3 * static_cast<size_t>(i)] + 3);
            tileAreas.push_back(g.areas[static_cast<size_t>(i)]);
        }
        Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
        if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch)) return;
        if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, tileTris.data(), tileAreas.data(),
                                  static_cast<int>(tileAreas.size()), *hf, cfg.walkableClimb))
            return;
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return;
        // Before the erosion, so that agents keep their radius off the water's edge too.
        for (const Geometry::Water& w : g.water) {
            float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
            for (int i = 0; i < 4; ++i) {
                lo[0] = std::min(lo[0], w.footprint[3 * i]);
                hi[0] = std::max(hi[0], w.footprint[3 * i]);
                lo[1] = std::min(lo[1], w.footprint[3 * i + 2]);
                hi[1] = std::max(hi[1], w.footprint[3 * i + 2]);
            }
            if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] || lo[1] > cfg.bmax[2])
                continue;
            rcMarkConvexPolyArea(&ctx, w.footprint, 4, cfg.bmin[1] - 1, w.below, RC_NULL_AREA, *chf);
        }
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return;
        if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return;
        Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
        if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return;
        if (cset->nconts == 0) return;
        Owned<rcPolyMesh, rcFreePolyMesh> pm(rcAllocPolyMesh());
        if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm)) return;
        Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dm(rcAllocPolyMeshDetail());
        if (!rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm))
            return;
        if (pm->npolys == 0 || pm->nverts >= 0xffff) return;
        for (int i = 0; i < pm->npolys; ++i)
            pm->flags[i] = pm->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

        dtNavMeshCreateParams p{};
        p.verts = pm->verts;
        p.vertCount = pm->nverts;
        p.polys = pm->polys;
        p.polyAreas = pm->areas;
        p.polyFlags = pm->flags;
        p.polyCount = pm->npolys;
        p.nvp = pm->nvp;
        p.detailMeshes = dm->meshes;
        p.detailVerts = dm->verts;
        p.detailVertsCount = dm->nverts;
        p.detailTris = dm->tris;
        p.detailTriCount = dm->ntris;
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentClimb;
        p.tileX = tx;
        p.tileY = tz;
        p.tileLayer = 0;
        rcVcopy(p.bmin, pm->bmin);
        rcVcopy(p.bmax, pm->bmax);
        p.cs = cs;
        p.ch = ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) return;
        tileData[static_cast<size_t>(tz * tw + tx)] = {data, size};
    };
    std::atomic<int> nextTile{0};
    auto worker = [&] {
        rcContext ctx(false);
        std::vector<int> tileTris;
        std::vector<unsigned char> tileAreas;
        for (int i = nextTile++; i < tw * th && !(abandon && *abandon); i = nextTile++)
            buildTile(i % tw, i / tw, ctx, tileTris, tileAreas);
    };
    // Built ahead, the mesh leaves a CPU to the game's own frames.
    const int cores = usableCpus() - (abandon ? 1 : 0);
    int nthreads = std::clamp(cores, 1, 16);
    nthreads = std::min(nthreads, tw * th);
    std::vector<std::thread> pool;
    for (int i = 1; i < nthreads; ++i)
        pool.emplace_back(worker);
    worker();
    for (auto& t : pool)
        t.join();
    for (TileData& d : tileData) {
        if (!d.data) continue;
        if (kept) kept->emplace_back(d.data, d.data + d.size);
        if (dtStatusFailed(mesh->addTile(d.data, d.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(d.data);
            continue;
        }
        ++tiles;
    }
    return true;
}

// Everything besides the geometry that the tiles depend on; a change to how tiles are
// built changes NavMeshCache::kFormatVersion.
uint64_t settingsKey(const NavSettings& s) {
    const float knobs[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize};
    // All widened to 32 bits, so the array has no padding that could make equal settings hash
    // differently.
    const uint32_t fixed[] = {s.walkableLayers, static_cast<uint32_t>(kTileCells), kWalkFlag};
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            key = (key ^ b[i]) * 1099511628211ull;
    };
    mix(knobs, sizeof knobs);
    mix(fixed, sizeof fixed);
    return key;
}

// The tiles of the geometry from the disk cache when it holds them, built otherwise (and
// then kept there). `notes` gets the warnings for the log, which only the game's thread
// writes to.
bool obtainTiles(const Geometry& g, const NavSettings& s, uint64_t key, const std::string& prebuiltDir,
                 const std::string& cacheDir, dtNavMesh*& mesh, int& tiles, std::string& why,
                 const std::atomic<bool>* abandon, bool& fromDisk, bool& fromPrebuilt,
                 std::vector<std::string>& notes) {
    fromDisk = false;
    fromPrebuilt = false;
    NavMeshCache::Key k;
    k.geometry = key;
    k.settings = settingsKey(s);
    k.vertices = static_cast<uint32_t>(g.verts.size() / 3);
    k.triangles = static_cast<uint32_t>(g.tris.size() / 3);
    std::string refused;
    // The meshes made with the game come first: they are named by the same key, so one
    // of other ground or settings is never found, and they are only ever read.
    const NavMeshCache prebuilt(prebuiltDir, k);
    if (prebuilt.load(mesh, tiles, refused)) {
        fromDisk = fromPrebuilt = true;
        return true;
    }
    if (!refused.empty())
        notes.push_back("navigation: the prebuilt mesh " + prebuilt.path() + " " + refused +
                        "; the cache folder serves instead");
    refused.clear();
    const NavMeshCache cache(cacheDir, k);
    if (cache.load(mesh, tiles, refused)) {
        fromDisk = true;
        return true;
    }
    if (!refused.empty())
        notes.push_back("navigation: the cached mesh " + cache.path() + " " + refused +
                        "; building it again");
    std::vector<std::vector<unsigned char>> kept;
    if (!buildTiles(g, s, mesh, tiles, why, abandon, cache.enabled() ? &kept : nullptr)) return false;
    if (cache.enabled() && !(abandon && *abandon) && tiles > 0) {
        std::string failed;
        if (!cache.save(*mesh->getParams(), kept, failed))
            notes.push_back("navigation: the mesh is not kept in the cache: " + failed);
    }
    return true;
}

} // namespace

// A mesh built on other threads while the level plays, from the scene as it stood when
// its first agent came in; taken at the first need from its hand-over frame on, if the
// scene's sources are still the same (built again then, otherwise). An agent that needs
// it sooner waits for that frame, ready or not: the frame the agents start walking in is
// then the same on every machine, in a window and headless, with the cache filled or
// empty, so that a run played again goes as it went.
struct Navigation::Impl::Prebuild {
    Sources sources;
    Geometry geometry;
    NavSettings settings;
    uint64_t key = 0; // of the geometry, once gathered; 0: nothing walkable
    // The mesh kept from the last build, which serves if its key is this one's.
    uint64_t keptKey = 0;
    bool kept = false;
    int64_t since = 0;    // the agent's frame it was started for
    int64_t handOver = 0; // the first frame agents may take it in
    bool started = false; // false: nothing to build ahead (the build at need says why)
    std::thread thread;
    std::atomic<bool> abandon{false};
    // Read after the thread has ended.
    bool ok = false;
    dtNavMesh* mesh = nullptr;
    int tiles = 0;
    std::string why;
    bool fromDisk = false;
    bool fromPrebuilt = false;
    std::vector<std::string> notes;
    std::string cacheDir;
    std::string prebuiltDir;
    std::string assetsDir;

    // The thread writes into this object, so it must be told to stop and joined before anything is
    // freed. The wait lasts at least until the tiles in hand are finished.
    ~Prebuild() {
        abandon = true;
        if (thread.joinable()) thread.join();
        if (mesh) dtFreeNavMesh(mesh);
    }
};

void Navigation::Impl::startPrebuild() {
    auto p = std::make_unique<Prebuild>();
    p->settings = settings;
    p->since = wantedSince;
    p->handOver = world.time().frameCount + kHandOverFrames;
    p->cacheDir = opts.cacheDir;
    p->prebuiltDir = prebuiltDir();
    p->assetsDir = opts.assetsDir;
    p->keptKey = cachedKey;
    p->kept = cachedMesh != nullptr;
    // Only the list of sources is made here: the geometry, some tens of milliseconds on a
    // big level, is gathered on the build's thread from the copies the list holds.
    collectSources(world, settings, p->sources);
    p->started = true;
    Prebuild* q = p.get();
    q->thread = std::thread([q] {
        gather(q->geometry, q->sources, q->assetsDir, q->settings);
        if (!walkable(q->geometry)) return; // the build at the hand-over says why
        q->key = geometryKey(q->geometry, q->settings);
        // A replay over the same ground takes the kept mesh.
        if (!(q->kept && q->key == q->keptKey))
            q->ok = obtainTiles(q->geometry, q->settings, q->key, q->prebuiltDir, q->cacheDir, q->mesh,
                                q->tiles, q->why, &q->abandon, q->fromDisk, q->fromPrebuilt, q->notes);
        // Some tens of megabytes on a big level, not needed once the tiles are there.
        q->geometry = Geometry{};
    });
    prebuild = std::move(p);
}

bool Navigation::Impl::build() {
    auto t0 = std::chrono::steady_clock::now();
    clear();
    ++serial;
    const NavSettings& s = settings;
    Sources src;
    collectSources(world, s, src);
    for (const Sources::Item& it : src.items)
        if (it.terrain) terrains.emplace_back(Ref<Terrain>(it.terrain), it.terrain->revision());
    auto fail = [&](const std::string& why) {
        failed = true;
        failedGeneration = world.sceneGeneration();
        log.warning("navigation: " + why);
        return false;
    };
    lastAhead = false;
    lastFromDisk = false;
    lastPrebuilt = false;
    std::unique_ptr<Prebuild> ahead = std::move(prebuild);
    if (ahead && ahead->started && ahead->sources.signature == src.signature) {
        ahead->thread.join();
        for (const std::string& note : ahead->notes)
            log.warning(note);
        if (ahead->key != 0 && cachedMesh && ahead->key == cachedKey) {
            lastFromCache = true;
            mesh = cachedMesh;
            cachedMesh = nullptr;
            tiles = cachedTiles;
            return finishBuild(t0, s);
        }
        if (ahead->ok) {
            lastFromCache = false;
            lastAhead = true;
            lastFromDisk = ahead->fromDisk;
            lastPrebuilt = ahead->fromPrebuilt;
            if (cachedMesh) dtFreeNavMesh(cachedMesh);
            cachedMesh = nullptr;
            cachedKey = ahead->key;
            mesh = ahead->mesh;
            ahead->mesh = nullptr;
            tiles = ahead->tiles;
            return finishBuild(t0, s);
        }
        // Otherwise the build below does it again, and says what went wrong.
    }
    ahead.reset();

    Geometry g;
    gather(g, src, opts.assetsDir, s);
    if (!walkable(g)) return fail("the scene has no walkable ground");
    const uint64_t key = geometryKey(g, s);
    lastFromCache = key == cachedKey && cachedMesh;
    if (lastFromCache) {
        mesh = cachedMesh;
        cachedMesh = nullptr;
        tiles = cachedTiles;
        return finishBuild(t0, s);
    }
    std::string why;
    dtNavMesh* fresh = nullptr;
    int freshTiles = 0;
    std::vector<std::string> notes;
    const bool ok = obtainTiles(g, s, key, prebuiltDir(), opts.cacheDir, fresh, freshTiles, why, nullptr,
                                lastFromDisk, lastPrebuilt, notes);
    for (const std::string& note : notes)
        log.warning(note);
    if (!ok) return fail(why);
    if (cachedMesh) dtFreeNavMesh(cachedMesh);
    cachedMesh = nullptr;
    cachedKey = key;
    mesh = fresh;
    tiles = freshTiles;
    return finishBuild(t0, s);
}

std::string Navigation::Impl::prebuiltDir() const {
    if (!opts.prebuiltNavMeshes) return {};
    // Installed, they sit among the assets; in the build tree the build made them.
    std::error_code ec;
    if (std::filesystem::is_directory(opts.assetsDir + "/navmesh", ec)) return opts.assetsDir;
    return SKYLIFT_BUILD_DIR;
}

bool Navigation::Impl::finishBuild(std::chrono::steady_clock::time_point t0, const NavSettings& s) {
    auto fail = [&](const std::string& why) {
        failed = true;
        failedGeneration = world.sceneGeneration();
        log.warning("navigation: " + why);
        return false;
    };
    if (tiles == 0) return fail("no tile of the mesh has walkable ground");
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, 4096))) return fail("cannot create the mesh query");
    const float ch = std::max(0.05f, s.cellSize) * 0.5f;
    cellHeight = ch;
    extents[0] = extents[2] = std::max(2.f, s.agentRadius * 4);
    extents[1] = std::max(4.f, s.agentHeight * 2);
    built = true;
    buildSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
    log.info("navigation: " +
             std::string(lastFromCache  ? "took "
                         : lastFromDisk ? "loaded "
                                        : "built ") +
             std::to_string(tiles) +
             (lastPrebuilt   ? " prebuilt tiles in "
              : lastFromDisk ? " tiles from the cache in "
                             : " tiles in ") +
             std::to_string(static_cast<int>(buildSeconds * 1000)) + " ms");
    return true;
}

// ---- Navigation ----------------------------------------------------------------------------

Navigation::Navigation(World& w, Log& l, const EngineOptions& o) : impl_(std::make_unique<Impl>(w, l, o)) {}
Navigation::~Navigation() = default;

void Navigation::onSceneSettings(const Json& settings) {
    if (!settings.is_object() || !settings.contains("navigation")) return;
    const Json& n = settings["navigation"];
    Log& log = impl_->log;
    if (!n.is_object()) {
        log.error("navigation settings: expected an object");
        return;
    }
    NavSettings s = impl_->settings;
    struct Key {
        const char* name;
        float* value;
        float lo, hi;
    };
    const Key keys[] = {
        {"agentRadius", &s.agentRadius, 0.01f, 50}, {"agentHeight", &s.agentHeight, 0.05f, 100},
        {"agentClimb", &s.agentClimb, 0, 50},       {"agentSlope", &s.agentSlope, 0, 89},
        {"cellSize", &s.cellSize, 0.05f, 10},       {"wadeDepth", &s.wadeDepth, 0, 1000}};
    for (auto& [key, value] : n.items()) {
        if (key == "walkableLayers" || key == "waterLayers") {
            uint32_t mask = 0;
            bool good = value.is_array();
            for (size_t i = 0; good && i < value.size(); ++i) {
                int64_t layer = 0;
                good = jsonInteger(value[i], layer, 0, 31);
                if (good) mask |= layerBit(static_cast<int>(layer));
            }
            if (good)
                (key == "walkableLayers" ? s.walkableLayers : s.waterLayers) = mask;
            else
                log.error("navigation settings: \"" + key + "\" must be a list of layers from 0 to 31");
            continue;
        }
        const Key* k = nullptr;
        for (const Key& c : keys)
            if (key == c.name) k = &c;
        if (!k) {
            log.error("navigation settings: unknown key \"" + key + "\"");
            continue;
        }
        if (!value.is_number() || value.get<float>() < k->lo || value.get<float>() > k->hi) {
            log.error("navigation settings: \"" + key + "\" must be a number from " + std::to_string(k->lo) +
                      " to " + std::to_string(k->hi));
            continue;
        }
        *k->value = value.get<float>();
    }
    setSettings(s);
}

void Navigation::beginFrame() {
    Impl& m = *impl_;
    // Heights a generator sets after the build would leave agents walking on old ground.
    for (auto& [terrain, revision] : m.terrains)
        if (terrain && terrain->revision() != revision) {
            invalidate();
            return;
        }
    // The mesh takes a good part of a second to build: started as the first agent comes
    // in, it is ready by the time the agent first walks, instead of holding up that frame.
    // An agent that came in after the start may have come with more of the scene.
    // Agents that came in with a level that was put away at once (its level was not the
    // one chosen) want nothing.
    if (m.wantedSince < 0 || m.world.time().frameCount <= m.wantedSince + 1 || m.arrivals.empty()) return;
    bool present = false;
    for (const Ref<NavMeshAgent>& a : m.arrivals)
        present = present || (a && !a->sceneObject().destroyed() && a->sceneObject().activeInHierarchy());
    m.arrivals.clear();
    if (!present || m.built) return;
    if (m.prebuild && m.prebuild->since < m.wantedSince) m.prebuild.reset();
    if (!m.prebuild && !(m.failed && m.failedGeneration == m.world.sceneGeneration())) m.startPrebuild();
}

// Stops the work ahead and returns the settings to their defaults, so the next scene does not
// inherit them. clear() still keeps a finished mesh, which a reload of the same level can take
// back.
void Navigation::onSceneUnloaded() {
    impl_->prebuild.reset();
    impl_->wantedSince = -1;
    impl_->arrivals.clear();
    impl_->clear();
    impl_->settings = NavSettings{};
}

const NavSettings& Navigation::settings() const {
    return impl_->settings;
}
void Navigation::setSettings(const NavSettings& s) {
    impl_->settings = s;
    // The mesh goes even when the values are equal; the next build then finds the same key and
    // takes the kept one back.
    invalidate();
}

bool Navigation::Impl::readyForAgents() {
    if (built) return true;
    if (failed && failedGeneration == world.sceneGeneration()) return false;
    if (!prebuild) startPrebuild();
    if (world.time().frameCount < prebuild->handOver) return false;
    return build();
}

bool Navigation::Impl::awaited() const {
    return built || (prebuild && prebuild->started);
}

bool Navigation::ensureBuilt() {
    Impl& m = *impl_;
    if (m.built) return true;
    if (m.failed && m.failedGeneration == m.world.sceneGeneration()) return false;
    return m.build();
}

void Navigation::invalidate() {
    impl_->clear();
    ++impl_->serial;
}
bool Navigation::isBuilt() const {
    return impl_->built;
}
int Navigation::agentCount() const {
    return static_cast<int>(impl_->crowd.size());
}
double Navigation::agentSeconds() const {
    return impl_->agentSeconds;
}
void Navigation::resetAgentSeconds() {
    impl_->agentSeconds = 0;
}
float Navigation::lastBuildSeconds() const {
    return impl_->buildSeconds;
}
bool Navigation::lastBuildFromCache() const {
    return impl_->lastFromCache;
}
bool Navigation::lastBuildFromDisk() const {
    return impl_->lastFromDisk;
}
bool Navigation::lastBuildPrebuilt() const {
    return impl_->lastPrebuilt;
}
bool Navigation::lastBuildAhead() const {
    return impl_->lastAhead;
}
int Navigation::tileCount() const {
    return impl_->tiles;
}

} // namespace sky
