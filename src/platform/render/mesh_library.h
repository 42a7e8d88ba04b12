// SPDX-License-Identifier: MIT
#pragma once
// The meshes and textures the frame's draws name, as small ids, with what the front end
// needs of them (bounds, size) and the geometry the back end has still to upload. No GL:
// the back end keeps its own buffers and textures by the same ids.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/mesh_data.h"

namespace sky {

class Log;

class MeshLibrary {
  public:
    struct Entry {
        Vec3 centre{0};
        float radius = 0;
        uint32_t indexCount = 0;
        uint64_t version = 0; // bumped when the geometry changes; the back end re-uploads
        MeshData data;        // the geometry until the back end took it
        // A curved primitive's next coarser detail (-1: none), and how far this one's
        // facets fall inside the true shape, in mesh units.
        int coarser = -1;
        float gap = 0;
        // A closed surface wound outward (closedOutward): drawn without its back faces.
        bool closed = false;
        // Builds `data` when the back end first wants it (a lazy mesh); empty otherwise.
        std::function<void(MeshData&)> build;
        bool lazy = false;     // `build` stays, to make the geometry again after a rest
        bool uploaded = false; // the back end took its geometry and holds it
    };

    // `assetsDir` is where "meshes/NAME.obj" are read from; `log` (optional) hears of a
    // mesh that cannot be read, which is then drawn as a box.
    MeshLibrary(std::string assetsDir, Log* log);

    // The id of a primitive ("box", ...) or an asset mesh by name, loaded on first use.
    int meshId(const std::string& name);
    // The id of a texture by asset name ("" is none: 0); the back end reads the file.
    int textureId(const std::string& name);
    const std::string& textureName(int id) const { return textures_[static_cast<size_t>(id)]; }
    // The plain water grid for a surface of `size` whose waves are `waveLength` long: the
    // coarsest of the grids that still has a few vertices per wave, as a river 20 m wide
    // needs no grid as fine as the sea's.
    int waterMesh(Vec2 size, float waveLength) const;

    // A mesh that an object builds itself (a terrain, each chunk of one), kept by owner and
    // part; `build` runs when the entry is new or its revision differs from the last one.
    int ownedMesh(const void* owner, int part, uint64_t revision,
                  const std::function<void(MeshData&)>& build);
    // The same for a mesh whose bounds and size are known up front and whose geometry is
    // built only when the back end first uploads it: a terrain's coarser levels of detail
    // that the flight may never need. `build` must stay valid until the owner is released.
    int lazyOwnedMesh(const void* owner, int part, Vec3 boundsMin, Vec3 boundsMax, uint32_t indexCount,
                      std::function<void(MeshData&)> build);
    // The owner went: its meshes' ids go to the next owned meshes, and their geometry
    // still waiting for the back end goes now.
    void releaseOwner(const void* owner);
    // The owner's lazy meshes that the back end holds go back to waiting for their first
    // draw: the back end lets go of their buffers, and a mesh drawn again is made again.
    // A terrain world kept for the next level holds only what that level draws.
    void restLazy(const void* owner);
    // The geometry of mesh `id` for the back end to upload, built first if it is lazy; the
    // library lets go of it, keeping bounds and size.
    MeshData takeGeometry(int id);
    // The ids whose buffers the back end should let go of (rested or released meshes)
    // since it last asked.
    std::vector<int> takeEvicted();

    const Entry& entry(int id) const { return meshes_[static_cast<size_t>(id)]; }
    Entry& entry(int id) { return meshes_[static_cast<size_t>(id)]; }
    int meshCount() const { return static_cast<int>(meshes_.size()); }

  private:
    int add(MeshData&& data);
    int freeId();
    void set(int id, MeshData&& data);
    void setBounds(Entry& e, Vec3 boundsMin, Vec3 boundsMax);
    std::string assetsDir_;
    Log* log_;
    std::vector<Entry> meshes_;
    std::vector<std::pair<std::string, int>> names_;
    std::vector<std::string> textures_;
    struct Owned {
        const void* owner;
        int part;
        uint64_t revision;
        int mesh;
    };
    std::vector<Owned> owned_;
    std::vector<int> freeIds_;
    std::vector<int> evicted_;
    static constexpr int kWaterGrids = 4;
    static constexpr int kWaterCells[kWaterGrids] = {96, 48, 24, 12};
    int waterMesh_[kWaterGrids] = {-1, -1, -1, -1};
};

} // namespace sky
