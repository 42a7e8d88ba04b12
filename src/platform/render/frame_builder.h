// SPDX-License-Identifier: MIT
#pragma once
// The renderer's front end: gathers what the draw lists hold (meshes, terrain, water,
// lights, particles, cameras), culls it against each camera's frustum and the sun's
// shadow volume, sorts it (opaque by state then front to back, transparent back to front)
// and writes the frame's command list. No GL: it runs and is tested without a window.
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_commands.h"
#include "platform/terrain/terrain_chunks.h"
#include "platform/terrain/terrain_lod_selector.h"

namespace sky {

class Camera;
class DrawLists;
class Light;
class SceneObject;
class Terrain;
class Transform;
struct UiQuad;

// The sun's shadow map: its size in texels and the box it covers around the main view.
struct ShadowMapSize {
    static constexpr int kTexels = 2048;
    static constexpr float kRadius = 70; // half the square the map covers, world units
    static constexpr float kDepth = 300; // half the depth range along the sun
};

struct FrameInput {
    const DrawLists* lists = nullptr;
    int width = 1280, height = 720; // of the target, pixels
    float physicsAlpha = 1;         // how far the frame is between the last two physics steps
    float time = 0;                 // scene time, for the waves
    float unscaledTime = 0;
    float shake = 0; // the vibration shaking this camera's picture
    const Camera* shaken = nullptr;
    bool shadows = true; // the scene wants the sun's shadows and the back end can draw them
    const std::vector<UiQuad>* ui = nullptr;
};

class FrameBuilder {
  public:
    explicit FrameBuilder(MeshLibrary& meshes);

    // Writes the frame into `out` (cleared first). Reuses its storage: no allocation once
    // the scene's sizes were seen.
    void build(const FrameInput& in, FrameCommands& out);

    MeshLibrary& meshes() { return meshes_; }
    // A terrain left the draw lists. Its world's chunks stay: the next level stands on the
    // same ground.
    void terrainRemoved(const void* terrain);
    // Starts building the world of a terrain that is not drawn yet (a scene being loaded)
    // on a worker thread, unless it is built or under way: its first frame then finds it.
    void prepareTerrain(const Terrain& t);
    // A world started by prepareTerrain is still being built; with `wait`, waits for it.
    bool preparingTerrain(bool wait);

  private:
    // One thing to draw this frame, in gather order.
    struct Item {
        uint64_t state = 0; // sort key of its draw state (transparent, water, mesh, texture, shading)
        int layer = 0;
        bool casts = false; // into the sun's shadow map
        Vec3 centre{0};
        float radius = 0;
        InstanceData inst;
        bool boxed = false;  // culled by its box too (terrain chunks, whose spheres are loose)
        bool ground = false; // a terrain chunk: drawn after the rest of the opaque, near first
        bool small = false;  // may be left out where it covers less than a pixel
        Vec3 boxMin{0}, boxMax{0};
    };
    // The chunk meshes of one heightfield, kept by its content: every level shares one
    // world, so they outlive the terrain that brought them and serve the next level's.
    struct TerrainWorld {
        uint64_t key = 0;
        TerrainChunks chunks;
        int lodStride = 0; // chunk i at level l is meshes[i * lodStride + l]
        std::vector<int> meshes;
        int users = 0;
        uint64_t lastUsed = 0;
    };
    struct TerrainView {
        const Terrain* terrain = nullptr;
        uint64_t revision = 0;
        TerrainWorld* world = nullptr;
        TerrainLodSelector lods;
    };
    // What building a world makes before the mesh library hears of it: plain data, made
    // on a worker thread for a world prepared ahead.
    struct WorldBuild {
        TerrainChunks chunks;
        int lodStride = 0;
    };
    struct PendingWorld {
        uint64_t key = 0;
        std::future<std::unique_ptr<WorldBuild>> build;
    };
    static std::unique_ptr<WorldBuild> buildWorld(int resolution, const std::vector<float>& heights,
                                                  const std::vector<Color>& colors, Vec3 size,
                                                  bool vertexColors);
    TerrainWorld& addWorld(uint64_t key, WorldBuild& b);
    TerrainWorld* findWorld(uint64_t key);
    TerrainWorld& terrainWorld(const Terrain& t);
    void gatherTerrain(const FrameInput& in);
    void prepareBlends(const DrawLists& lists, float alpha);
    Mat4 blended(const Transform& t) const;
    void gather(const FrameInput& in);
    void push(const DrawState& s, int layer, bool casts, const InstanceData& inst, Vec3 centre, float radius);
    // The brightest directional light into `out`; false without one (the default sun).
    bool findSun(const DrawLists& lists, FrameCommands& out);
    void shadowPass(const FrameInput& in, bool haveSun, FrameCommands& out);
    // World to clip space of a camera as its pass draws it (blended pose, shake).
    Mat4 cameraViewProj(const FrameInput& in, const Camera& cam) const;
    void cameraPass(const FrameInput& in, const Camera& cam, FrameCommands& out);
    // Appends the draws of order_[begin, end) (sorted keys with item indices): neighbours
    // whose keys agree under `stateMask` (water aside) share one instanced draw.
    void emit(RenderPass pass, uint64_t stateMask, size_t begin, size_t end, FrameCommands& out);

    // The most a coarser primitive's facets may fall inside the full mesh, in pixels (at
    // the worst point, a facet's middle; its outline stays within about half a pixel).
    static constexpr float kMaxGapPixels = 0.7f;
    // A thing whose bounding sphere is less than this many pixels across (radius) in a
    // perspective view is left out of it: it would cover a pixel or none.
    static constexpr float kMinRadiusPixels = 0.6f;

    MeshLibrary& meshes_;
    Vec3 mainEye_{0};
    float mainPixelsAtUnit_ = 0;
    std::vector<Item> items_;
    std::vector<DrawState> states_; // of items_, same index
    std::vector<std::pair<uint64_t, uint32_t>> order_;
    std::vector<std::pair<const SceneObject*, Mat4>> blends_;
    std::vector<const Camera*> cameras_;
    std::vector<const Light*> points_;
    std::vector<std::array<Vec4, 6>> viewPlanes_; // of the cameras, for the shadow casters
    std::vector<std::unique_ptr<TerrainWorld>> worlds_;
    std::vector<PendingWorld> pendingWorlds_;
    std::vector<TerrainView> terrainViews_;
    uint64_t terrainClock_ = 0;
};

} // namespace sky
