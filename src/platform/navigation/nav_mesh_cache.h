// SPDX-License-Identifier: MIT
#pragma once
// Navigation meshes kept on disk between runs, one file per geometry and build settings:
// the Detour tiles exactly as they were built, and the mesh's parameters. A file that is
// missing, cut short, damaged or of another build is refused with the reason, and the
// caller builds the mesh as if there were none.
#include <DetourNavMesh.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class NavMeshCache {
  public:
    // What a file must match to be taken: the geometry's hash and size, and a hash of the
    // build settings. `dir` empty or ":memory:": no cache.
    struct Key {
        uint64_t geometry = 0;
        uint64_t settings = 0;
        uint32_t vertices = 0;
        uint32_t triangles = 0;
    };
    NavMeshCache(std::string dir, const Key& key);

    bool enabled() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // A new mesh with the file's tiles. False with the reason in `why` (empty when there
    // is simply no file yet).
    bool load(dtNavMesh*& mesh, int& tiles, std::string& why) const;
    // Writes the tiles beside the file and renames it into place, so that no reader ever
    // sees half a file. False with the reason.
    bool save(const dtNavMeshParams& params, const std::vector<std::vector<unsigned char>>& tiles,
              std::string& why) const;

    static constexpr uint32_t kFormatVersion = 1;

  private:
    std::string dir_;
    std::string path_;
    Key key_;
};

} // namespace sky
