// SPDX-License-Identifier: MIT
#pragma once
// Navigation meshes and path-finding agents, over Recast/Detour inside the .cpp files.
// The mesh is built from the scene's walkable static geometry on other threads from the
// frame after the first agent comes in (or from the first need, if that comes first), on
// as many threads as the process may keep busy less one for the game. Agents take it at
// their first need from a set frame after that start on (waiting for that frame without
// holding up the frames), if the scene's geometry is still the same (built then,
// otherwise); direct questions (a path,
// a point on the mesh) take it at once. Built tiles are kept in the engine's cache folder
// and read back, instead of built, by the next run over that ground; the meshes made with
// the game for its levels are read before that folder.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace sky {

struct EngineOptions;
class Log;
class World;

struct NavSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float agentClimb = 0.6f;
    float agentSlope = 45; // degrees
    float cellSize = 0.5f;
    // A bit per layer: static colliders on these layers are ground to walk on (besides
    // terrain and what a NavMeshSource marks). Which layers those are is the game's choice.
    uint32_t walkableLayers = 0;
    // A bit per layer: trigger boxes on these layers are water. Ground under more than
    // `wadeDepth` of it is no ground to walk on (a chaser stops at the shore instead of
    // driving along the sea bed); the game says which layers hold its water.
    uint32_t waterLayers = 0;
    float wadeDepth = 1;
};

class Navigation : public EngineModule {
  public:
    Navigation(World& world, Log& log, const EngineOptions& opts);
    ~Navigation() override;

    // {"navigation": {"agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.6, "agentSlope": 45, "cellSize":
    // 0.5,
    //                 "walkableLayers": [8], "waterLayers": [4], "wadeDepth": 1}}
    void onSceneSettings(const Json& settings) override;
    void onSceneUnloaded() override;
    void beginFrame() override;

    const NavSettings& settings() const;
    void setSettings(const NavSettings& s); // the mesh is rebuilt at the next need

    // Builds the mesh if it is missing; false when the scene has nothing walkable (tried
    // again after the next scene load or invalidate()).
    bool ensureBuilt();
    // Forgets the mesh after the walkable geometry changed (terrain heights are watched).
    void invalidate();
    bool isBuilt() const;
    // Agents walking now (enabled, in an active object).
    int agentCount() const;
    // Wall-clock seconds the agents' frame steps took since the last reset, for benchmarks.
    double agentSeconds() const;
    void resetAgentSeconds();
    float lastBuildSeconds() const;
    // The last build took the tiles kept from a build of the same geometry and settings.
    bool lastBuildFromCache() const;
    // The last build read its tiles from the cache folder (built before, in this run or
    // another, from the same geometry and settings).
    bool lastBuildFromDisk() const;
    // The tiles it read were among those made with the game (see EngineOptions).
    bool lastBuildPrebuilt() const;
    // The last build took the mesh built ahead on other threads.
    bool lastBuildAhead() const;
    int tileCount() const;

    // The nearest point on the mesh within maxDistance of p.
    bool samplePosition(Vec3 p, float maxDistance, Vec3& onMesh);
    // Corners of the path from `from` to `to`, or to the nearest point that can be reached
    // (then `complete` is false). False when there is no mesh under `from`.
    bool calculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool* complete = nullptr);

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace sky
