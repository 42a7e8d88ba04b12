// SPDX-License-Identifier: MIT
#include "platform/navigation/nav_mesh_cache.h"

#include <DetourAlloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sky {

namespace {

// Turns a set of Detour tiles into one binary file and back. The constructor derives the file's
// path from the key, and an empty path switches both directions off. Saving packs the tiles into a
// payload, sums it, and writes the header and payload to a temporary file that is then renamed.
// Loading runs the other way: it checks the header, then the key, then the checksum, and only then
// hands tiles to Detour. Both directions go through Header::fields, so the layout is written down
// once.
constexpr char kMagic[8] = {'S', 'K', 'Y', 'N', 'A', 'V', 'M', 'C'};

// Mixes eight bytes at a time for speed, then the tail singly: 20 bytes are two words and four
// bytes. Words are counted from `b`, so the sum is the same wherever the buffer lies. Changing the
// mixing makes load refuse the files already on disk.
uint64_t checksum(const unsigned char* b, size_t n) {
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // Copied because `b + i` need not be aligned: in a loaded file the payload starts at byte
        // 92.
        std::memcpy(&w, b + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

std::string hex(uint64_t v) {
    // Sixteen digits and the terminating null.
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

struct Writer {
    std::vector<unsigned char> bytes;
    template <class T> void put(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
};

struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    template <class T> bool get(T& v) {
        // `at` never passes the end, so the subtraction cannot wrap. On failure neither `v` nor
        // `at` changes.
        if (bytes.size() - at < sizeof v) return false;
        unsigned char raw[sizeof v];
        for (size_t i = 0; i < sizeof v; ++i)
            raw[i] = bytes[at + i];
        std::memcpy(&v, raw, sizeof v);
        at += sizeof v;
        return true;
    }
};

// The header is everything before the payload; its size is fixed by its fields.
struct Header {
    char magic[8] = {};
    uint32_t format = 0, detourVersion = 0, refSize = 0, tileCount = 0;
    NavMeshCache::Key key;
    dtNavMeshParams params{};
    uint64_t payloadSize = 0, payloadSum = 0;

    // Reads or writes depending on `io`, in file order, and stops at the first field that fails.
    // Going field by field keeps struct padding out of the file: 8 + 16 + 24 + 28 + 16 = 92 bytes.
    // Reordering or adding a field changes the format.
    template <class IO> bool fields(IO& io) {
        bool ok = true;
        for (char& c : magic)
            ok = ok && io(c);
        ok = ok && io(format) && io(detourVersion) && io(refSize) && io(tileCount);
        ok = ok && io(key.geometry) && io(key.settings) && io(key.vertices) && io(key.triangles);
        for (float& f : params.orig)
            ok = ok && io(f);
        ok =
            ok && io(params.tileWidth) && io(params.tileHeight) && io(params.maxTiles) && io(params.maxPolys);
        return ok && io(payloadSize) && io(payloadSum);
    }
};

} // namespace

NavMeshCache::NavMeshCache(std::string dir, const Key& key) : dir_(std::move(dir)), key_(key) {
    if (dir_.empty() || dir_ == ":memory:") return;
    // The vertex and triangle counts are not in the name; load compares them. With the version in
    // the name, a new format looks for a new file.
    path_ = dir_ + "/navmesh/" + hex(key.geometry) + "-" + hex(key.settings) + "-v" +
            std::to_string(kFormatVersion) + ".navmesh";
}

// On success the caller owns `mesh` and frees it with dtFreeNavMesh. The incoming pointer is
// overwritten, not freed.
bool NavMeshCache::load(dtNavMesh*& mesh, int& tiles, std::string& why) const {
    mesh = nullptr;
    tiles = 0;
    why.clear();
    if (!enabled()) return false;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false; // not made yet
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    Reader r{bytes};
    Header h;
    auto get = [&r](auto& v) { return r.get(v); };
    if (!h.fields(get)) {
        why = "is cut short";
        return false;
    }
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "is not a navigation mesh file";
        return false;
    }
    // dtPolyRef is 32 or 64 bits wide depending on how Detour was configured, and tiles built for
    // one do not suit the other.
    if (h.format != kFormatVersion || h.detourVersion != DT_NAVMESH_VERSION ||
        h.refSize != sizeof(dtPolyRef)) {
        why = "is of format " + std::to_string(h.format) + "." + std::to_string(h.detourVersion) + "." +
              std::to_string(h.refSize) + ", not " + std::to_string(kFormatVersion) + "." +
              std::to_string(DT_NAVMESH_VERSION) + "." + std::to_string(sizeof(dtPolyRef));
        return false;
    }
    if (h.key.geometry != key_.geometry || h.key.settings != key_.settings ||
        h.key.vertices != key_.vertices || h.key.triangles != key_.triangles) {
        why = "was made from other geometry or settings";
        return false;
    }
    const size_t rest = bytes.size() - r.at;
    if (h.payloadSize > rest) {
        why = "is cut short";
        return false;
    }
    // Past this check the payload ends exactly where the file does. The sum leaves out the header,
    // so the loop below still bounds each tile itself.
    if (h.payloadSize < rest || checksum(bytes.data() + r.at, rest) != h.payloadSum) {
        why = "is damaged (its checksum does not match)";
        return false;
    }
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&h.params))) {
        why = "holds mesh parameters Detour refuses";
    } else {
        for (uint32_t i = 0; i < h.tileCount && why.empty(); ++i) {
            uint32_t size = 0;
            if (!r.get(size) || size == 0 || size > bytes.size() - r.at) {
                why = "holds a tile that runs past its end";
                break;
            }
            // DT_TILE_FREE_DATA makes the mesh release this block with dtFree, so it must come
            // from dtAlloc.
            auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
            if (!data) {
                why = "holds more than there is memory for";
                break;
            }
            std::memcpy(data, bytes.data() + r.at, size);
            r.at += size;
            if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
                // A refused tile still belongs to the caller.
                dtFree(data);
                why = "holds a tile Detour refuses";
                break;
            }
            ++tiles;
        }
        // Catches a tileCount smaller than the payload holds; one too large fails in the loop.
        if (why.empty() && r.at != bytes.size()) why = "holds more than its tiles";
    }
    if (why.empty()) return true;
    // Frees the tiles already added as well.
    if (mesh) dtFreeNavMesh(mesh);
    mesh = nullptr;
    tiles = 0;
    return false;
}

bool NavMeshCache::save(const dtNavMeshParams& params, const std::vector<std::vector<unsigned char>>& tiles,
                        std::string& why) const {
    if (!enabled()) return false;
    Writer payload;
    // Each tile is its 32-bit size followed by its bytes: tiles of 10 and 6 bytes make a payload
    // of 4 + 10 + 4 + 6 = 24. An empty tile must not be passed, as load refuses a size of 0.
    for (const auto& t : tiles) {
        payload.put(static_cast<uint32_t>(t.size()));
        payload.bytes.insert(payload.bytes.end(), t.begin(), t.end());
    }
    Header h;
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormatVersion;
    h.detourVersion = DT_NAVMESH_VERSION;
    h.refSize = sizeof(dtPolyRef);
    h.tileCount = static_cast<uint32_t>(tiles.size());
    h.key = key_;
    h.params = params;
    h.payloadSize = payload.bytes.size();
    h.payloadSum = checksum(payload.bytes.data(), payload.bytes.size());
    Writer head;
    auto put = [&head](const auto& v) {
        head.put(v);
        return true;
    };
    // Must come after every field of `h` is set, the payload's size and sum included.
    h.fields(put);

    namespace fs = std::filesystem;
    std::error_code ec;
    // The error is not looked at here: without the folder, opening the file below fails and is
    // reported there.
    fs::create_directories(fs::path(path_).parent_path(), ec);
    // Two games writing the same mesh at once each write their own file; either rename wins.
    static std::atomic<unsigned> serial{0};
    // The process id separates games, the serial separates saves within one.
    const std::string tmp = path_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.bytes.data()),
                  static_cast<std::streamsize>(head.bytes.size()));
        out.write(reinterpret_cast<const char*>(payload.bytes.data()),
                  static_cast<std::streamsize>(payload.bytes.size()));
        // Closed before the test, because buffered bytes may fail to reach the disk only at this
        // flush.
        out.close();
        if (!out) {
            why = "cannot write " + tmp;
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path_, ec);
    if (ec) {
        // The message is taken before the remove, which overwrites `ec`.
        why = "cannot rename " + tmp + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace sky
