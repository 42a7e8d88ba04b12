// SPDX-License-Identifier: MIT
#include "platform/render/mesh_library.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <utility>

#include "platform/log/log.h"

namespace sky {

// Hands out integer ids for meshes and textures and holds geometry until takeGeometry() collects
// it. Named meshes stay for good; owned ones are found by owner and part and give their id back in
// releaseOwner(). set(), lazyOwnedMesh() and restLazy() raise an entry's version, and ids whose
// uploaded copy is no longer wanted wait in evicted_ for takeEvicted(). Bounds, index count and
// version remain after the geometry has been taken.
MeshLibrary::MeshLibrary(std::string assetsDir, Log* log) : assetsDir_(std::move(assetsDir)), log_(log) {
    textures_.emplace_back(); // id 0: no texture
    for (int i = 0; i < kWaterGrids; ++i) {
        MeshData grid;
        makeGrid(kWaterCells[i], grid);
        waterMesh_[i] = add(std::move(grid));
    }
}

int MeshLibrary::waterMesh(Vec2 size, float waveLength) const {
    // Four vertices a wave length along the longer side.
    const float cellsWanted = std::max(size.x, size.y) / (std::max(0.1f, waveLength) * 0.25f);
    int grid = 0;
    // Needs kWaterCells in falling order: goes on while the next grid still has enough cells. A
    // side of 40 with waves of 4 wants 40 / (4 x 0.25) = 40; if even the first grid has fewer, it
    // is used anyway.
    while (grid < kWaterGrids - 1 && static_cast<float>(kWaterCells[grid + 1]) >= cellsWanted)
        ++grid;
    return waterMesh_[grid];
}

void MeshLibrary::setBounds(Entry& e, Vec3 boundsMin, Vec3 boundsMax) {
    e.centre = (boundsMin + boundsMax) * 0.5f;
    e.radius = glm::length(boundsMax - boundsMin) * 0.5f;
}

void MeshLibrary::set(int id, MeshData&& data) {
    Entry& e = meshes_[static_cast<size_t>(id)];
    // Bounds and index count must be read before the move below empties `data`; the caller has to
    // have computed the bounds.
    setBounds(e, data.boundsMin, data.boundsMax);
    e.indexCount = static_cast<uint32_t>(data.indices.size());
    e.data = std::move(data);
    e.build = nullptr;
    e.lazy = false;
    ++e.version;
}

// The version of a reused entry is not reset, so the next set() still shows as a change.
int MeshLibrary::freeId() {
    if (!freeIds_.empty()) {
        const int id = freeIds_.back();
        freeIds_.pop_back();
        return id;
    }
    meshes_.emplace_back();
    return static_cast<int>(meshes_.size()) - 1;
}

int MeshLibrary::add(MeshData&& data) {
    const int id = freeId();
    set(id, std::move(data));
    return id;
}

int MeshLibrary::meshId(const std::string& name) {
    for (auto& [n, id] : names_)
        if (n == name) return id;
    MeshData data;
    bool ok = makePrimitive(name, data);
    if (!ok) {
        std::string err;
        ok = loadObj(assetsDir_ + "/" + name, data, err);
        if (!ok) {
            if (log_)
                log_->warning("renderer: mesh \"" + name + "\": " + (err.empty() ? "unknown" : err) +
                              "; drawing a box");
            // The box is stored under the failed name, so the warning comes once per name.
            makePrimitive("box", data);
        }
    }
    // Named meshes never go, so their ids are never reused by owned ones.
    int id = static_cast<int>(meshes_.size());
    meshes_.emplace_back();
    meshes_[static_cast<size_t>(id)].closed = closedOutward(data);
    set(id, std::move(data));
    names_.emplace_back(name, id);
    // A primitive's coarser details, each drawn where its facets stay close enough to the
    // full mesh's outline; any kind that makes fewer triangles at a coarser detail has them.
    if (ok && makePrimitive(name, data)) {
        // The makePrimitive() call in the condition refilled `data`, which set() had moved out,
        // and ruled out OBJ files.
        const MeshData full = data;
        int finer = id;
        size_t finerIndices = full.indices.size();
        for (int d = 1; d < kPrimitiveDetails; ++d) {
            MeshData coarse;
            makePrimitive(name, coarse, d);
            // A box has 36 indices at each detail and stops at once; a sphere goes 672, 360, 168.
            if (coarse.indices.empty() || coarse.indices.size() >= finerIndices) break;
            finerIndices = coarse.indices.size();
            // Measured against the full mesh, not the next finer one, and before set() moves
            // `coarse` away.
            const float gap = meshGap(full, coarse);
            const int c = static_cast<int>(meshes_.size());
            meshes_.emplace_back();
            meshes_[static_cast<size_t>(c)].closed = closedOutward(coarse);
            set(c, std::move(coarse));
            meshes_[static_cast<size_t>(c)].gap = gap;
            meshes_[static_cast<size_t>(finer)].coarser = c;
            finer = c;
        }
    }
    return id;
}

int MeshLibrary::textureId(const std::string& name) {
    if (name.empty()) return 0;
    for (size_t i = 1; i < textures_.size(); ++i)
        if (textures_[i] == name) return static_cast<int>(i);
    textures_.push_back(name);
    return static_cast<int>(textures_.size() - 1);
}

int MeshLibrary::ownedMesh(const void* owner, int part, uint64_t revision,
                           const std::function<void(MeshData&)>& build) {
    for (Owned& o : owned_)
        if (o.owner == owner && o.part == part) {
            // For a known mesh `build` runs only when the revision differs, and it must leave the
            // bounds computed, as set() reads them from the data.
            if (o.revision != revision) {
                MeshData data;
                build(data);
                set(o.mesh, std::move(data));
                o.revision = revision;
            }
            return o.mesh;
        }
    MeshData data;
    build(data);
    int id = add(std::move(data));
    owned_.push_back({owner, part, revision, id});
    return id;
}

int MeshLibrary::lazyOwnedMesh(const void* owner, int part, Vec3 boundsMin, Vec3 boundsMax,
                               uint32_t indexCount, std::function<void(MeshData&)> build) {
    for (Owned& o : owned_)
        if (o.owner == owner && o.part == part) return o.mesh;
    const int id = freeId();
    Entry& e = meshes_[static_cast<size_t>(id)];
    setBounds(e, boundsMin, boundsMax);
    // Given by the caller since nothing is built yet; takeGeometry() does not correct it, so it
    // must match what `build` makes.
    e.indexCount = indexCount;
    e.data = MeshData{};
    // Kept for repeated use, so anything it refers to must live until releaseOwner().
    e.build = std::move(build);
    e.lazy = true;
    ++e.version;
    owned_.push_back({owner, part, 0, id});
    return id;
}

void MeshLibrary::restLazy(const void* owner) {
    for (const Owned& o : owned_) {
        if (o.owner != owner) continue;
        Entry& e = meshes_[static_cast<size_t>(o.mesh)];
        // Meshes that are not lazy gave away their only copy in takeGeometry() and could not be
        // made again.
        if (!e.lazy || !e.uploaded) continue;
        e.uploaded = false;
        ++e.version;
        evicted_.push_back(o.mesh);
    }
}

std::vector<int> MeshLibrary::takeEvicted() {
    std::vector<int> out;
    out.swap(evicted_);
    return out;
}

MeshData MeshLibrary::takeGeometry(int id) {
    Entry& e = meshes_[static_cast<size_t>(id)];
    MeshData out;
    const bool held = e.uploaded;
    e.uploaded = true;
    if (e.lazy) {
        // Made once per upload: again only after a rest.
        if (!held && e.build) e.build(out);
    } else if (e.build) {
        e.build(out);
        e.build = nullptr;
    } else {
        // Gives away the only copy: a second call returns an empty mesh until set() fills it
        // again.
        out = std::move(e.data);
        e.data = MeshData{};
    }
    return out;
}

void MeshLibrary::releaseOwner(const void* owner) {
    for (size_t i = 0; i < owned_.size();) {
        if (owned_[i].owner == owner) {
            Entry& e = meshes_[static_cast<size_t>(owned_[i].mesh)];
            e.data = MeshData{};
            e.build = nullptr;
            e.lazy = false;
            if (e.uploaded) evicted_.push_back(owned_[i].mesh);
            e.uploaded = false;
            freeIds_.push_back(owned_[i].mesh);
            // The next entry moves into slot i, so i does not advance.
            owned_.erase(owned_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

} // namespace sky
