// SPDX-License-Identifier: MIT
#pragma once
// Shared by the navigation .cpp files only: the Detour mesh and its query.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/navigation/navigation.h"
#include "platform/terrain/terrain.h"

namespace sky {

class NavMeshAgent;

struct Navigation::Impl {
    Impl(World& world, Log& log, const EngineOptions& opts);
    ~Impl();
    void clear();
    bool build();
    // Builds the mesh on other threads from the scene as it is now, for the first need.
    void startPrebuild();
    // Whether agents have the mesh this frame. Before the hand-over frame of the build
    // under way they wait for it, and the frame is not held up; an agent that finds no
    // build under way starts one.
    bool readyForAgents();
    // The mesh is there or on its way.
    bool awaited() const;
    // The query and the mesh's search box once the tiles are in.
    bool finishBuild(std::chrono::steady_clock::time_point t0, const NavSettings& s);
    // Where the meshes made with the game are (its DIR/navmesh/); empty when not used.
    std::string prebuiltDir() const;
    // Straight-path corners from `from` to `to` (or the nearest reachable point) into
    // `corners` (xyz each); returns their count, 0 when `from` is off the mesh.
    int plan(const float* from, const float* to, float* corners, int maxCorners, bool& complete);

    World& world;
    Log& log;
    const EngineOptions& opts;
    NavSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    uint32_t serial = 0; // grows with every build, so agents know their polygons went stale
    bool built = false;
    // A failed build is retried after the next scene load or invalidate().
    bool failed = false;
    uint32_t failedGeneration = 0;
    // The terrains the mesh was built from, to rebuild when their heights change.
    std::vector<std::pair<Ref<Terrain>, uint64_t>> terrains;
    float buildSeconds = 0;
    // The mesh of the last build, kept when its scene goes, and a hash of what it was built
    // from: a scene loaded again over the same ground (a replay) takes it back instead of
    // building anew.
    uint64_t cachedKey = 0;
    dtNavMesh* cachedMesh = nullptr;
    int cachedTiles = 0;
    bool lastFromCache = false;
    bool lastAhead = false;
    bool lastFromDisk = false;
    bool lastPrebuilt = false;
    float cellHeight = 0.25f; // the mesh floats up to this much above the ground it covers
    int tiles = 0;
    // Search box around a point, half sizes.
    float extents[3] = {2, 4, 2};

    // The crowd: every enabled agent, for the others to steer round. Registered in
    // on-enable, gone in on-disable; reserved so that a level's agents never grow it.
    std::vector<NavMeshAgent*> crowd;
    dtObstacleAvoidanceQuery* avoidance = nullptr;
    dtObstacleAvoidanceParams avoidanceParams{};
    // The frame in which the last agent came in (-1: none since the scene loaded): the mesh
    // is started ahead of its need once that frame's starts have settled the scene.
    int64_t wantedSince = -1;
    std::vector<Ref<NavMeshAgent>> arrivals; // the agents that came in since the last look
    struct Prebuild;
    std::unique_ptr<Prebuild> prebuild;
    // Frame cost of the agents, for the frame benchmark (seconds, since the last reset).
    double agentSeconds = 0;
};

} // namespace sky
