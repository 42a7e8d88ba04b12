// SPDX-License-Identifier: MIT
#include "platform/render/frame_record_reader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace sky::framerecord {

namespace {

// Loads a frame record from disk into a Record, refusing it at the first field that does not hold.
// Input hands out raw bytes and keeps its place against the file's length. readRecord checks the
// header, then takes one record per tag byte: meshes and textures fill the slot maps and wait in a
// list of uploads, which the next frame record takes over. Draws are checked against the slots as
// they stand at that point in the file, so the order of the records matters. Success comes only
// through the end record.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The length is taken once, on construction, and at_ advances only after a full read, so size_ -
// at_ is what the file still holds.
class Input {
  public:
    explicit Input(std::FILE* f) : f_(f) {
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        size_ = size > 0 ? static_cast<uint64_t>(size) : 0;
        std::fseek(f, 0, SEEK_SET);
    }
    bool get(void* p, size_t n) {
        // An empty vector's data() may be null, so a read of nothing ends before fread.
        if (n == 0) return true;
        if (std::fread(p, 1, n, f_) != n) return false;
        at_ += n;
        return true;
    }
    template <class T> bool get(T& v) { return get(&v, sizeof v); }
    // Reads `count` items of a vector, checking first that the file still holds them, so
    // that a garbled count is refused before anything is allocated.
    template <class T> bool getVector(uint64_t count, std::vector<T>& out) {
        // Worked in 64 bits: a garbled count of 4294967295 instances of 96 bytes asks for about
        // 412 GB, more than the file has left, and is refused before resize.
        if (count * sizeof(T) > size_ - at_) return false;
        out.resize(count);
        return get(out.data(), count * sizeof(T));
    }
    template <class T> bool getCounted(std::vector<T>& out) {
        uint32_t n = 0;
        return get(n) && getVector(n, out);
    }
    bool atEnd() const { return at_ == size_; }

  private:
    std::FILE* f_;
    uint64_t size_ = 0, at_ = 0;
};

// Slots are small ids the back end hands out from 0.
bool plausibleSlot(int32_t slot) {
    return slot >= 0 && slot < (1 << 20);
}

// The upper bound keeps a texture's pixels to 16384 * 16384 * 4 bytes, 1 GiB, before getVector
// compares them with the file.
bool plausibleSize(int32_t w, int32_t h) {
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

} // namespace

bool readRecord(const std::string& path, Record& out, std::string& error) {
    out = Record{};
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    // The comma operator sets the message first and then yields false as the result; the other
    // refusals below use the same form.
    if (!file) return error = "cannot open " + path, false;
    Input in(file.get());
    char magic[sizeof kMagic];
    uint32_t version = 0;
    if (!in.get(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return error = path + " is not a frame record", false;
    if (!in.get(version) || version != kVersion)
        return error = path + " is a frame record of version " + std::to_string(version) +
                       ", this program reads version " + std::to_string(kVersion) + ": record it again",
               false;

    // Slots as they stand: the mesh or texture last uploaded to each.
    std::unordered_map<int32_t, uint32_t> meshSlots, textureSlots;
    std::vector<Upload> uploads; // since the last frame
    // Returns false so that a caller can fail in one statement. The count in the message is of
    // frames read whole, not the one in progress.
    auto damaged = [&](const std::string& what) {
        error = path + ": " + what + " record damaged or cut short, after " +
                std::to_string(out.frames.size()) + " frames";
        return false;
    };
    // Needs f.instances already read. The sum is 64-bit because in 32 bits a first instance of
    // 4294967295 plus a count of 1 would wrap to 0 and pass.
    auto drawsFit = [&](const std::vector<Draw>& draws, const Frame& f) {
        for (const Draw& d : draws) {
            if (!meshSlots.count(d.mesh) || !textureSlots.count(d.texture)) return false;
            if (static_cast<uint64_t>(d.firstInstance) + d.instanceCount > f.instances.size()) return false;
        }
        return true;
    };
    uint8_t tag = 0;
    while (in.get(tag)) {
        if (tag == TagMesh) {
            int32_t slot = 0;
            uint32_t nv = 0, ni = 0;
            Mesh m;
            // The conditions run left to right and each get moves through the file, so their order
            // is the file's layout and must match FrameRecordWriter::mesh. The stored count is of
            // vertices: 8 of them mean 96 floats.
            if (!in.get(slot) || !plausibleSlot(slot) || !in.get(nv) || !in.get(ni) ||
                !in.getVector(uint64_t{nv} * 12, m.vertices) || !in.getVector(ni, m.indices) || ni % 3 != 0)
                return damaged("mesh");
            for (uint32_t i : m.indices)
                if (i >= nv) return damaged("mesh");
            // The index is taken before push_back, so it names the place the mesh is about to
            // fill. Refilling a slot only redirects the map; the older mesh stays in the list for
            // the frames that uploaded it.
            meshSlots[slot] = static_cast<uint32_t>(out.meshes.size());
            uploads.push_back({true, slot, static_cast<uint32_t>(out.meshes.size())});
            out.meshes.push_back(std::move(m));
        } else if (tag == TagTexture) {
            int32_t head[4];
            Texture t;
            if (!in.get(head) || !plausibleSlot(head[0]) || !plausibleSize(head[1], head[2]) ||
                !in.getVector(uint64_t(head[1]) * uint64_t(head[2]) * 4, t.rgba))
                return damaged("texture");
            t.width = head[1];
            t.height = head[2];
            t.mipmapped = head[3] != 0;
            textureSlots[head[0]] = static_cast<uint32_t>(out.textures.size());
            uploads.push_back({false, head[0], static_cast<uint32_t>(out.textures.size())});
            out.textures.push_back(std::move(t));
        } else if (tag == TagFrame) {
            Frame f;
            uint32_t cameras = 0;
            // Same order as FrameRecordWriter::frame, with the instances ahead of the draws that
            // are checked against them. Map size and depth bits matter only when the shadow pass
            // was drawn. The camera count sizes a vector directly, so it has its own cap: at 704
            // bytes a state, 1 MiB lets through at most 1489.
            if (!in.get(f.width) || !in.get(f.height) || !plausibleSize(f.width, f.height) ||
                !in.get(f.clearColor) || !in.getCounted(f.instances) || !in.getCounted(f.particles) ||
                f.particles.size() % 8 != 0 || !in.get(f.shadow) || !in.get(f.shadowMapSize) ||
                !in.get(f.shadowDepthBits) || !in.get(f.batchTriangles) || !in.get(f.shadowViewProj) ||
                !in.getCounted(f.shadowDraws) || !drawsFit(f.shadowDraws, f) ||
                (f.shadow &&
                 (!plausibleSize(f.shadowMapSize, f.shadowMapSize) ||
                  (f.shadowDepthBits != 16 && f.shadowDepthBits != 24 && f.shadowDepthBits != 32))) ||
                !in.get(cameras) || uint64_t{cameras} * sizeof(CameraState) > 1u << 20)
                return damaged("frame");
            f.cameras.resize(cameras);
            for (CameraPass& c : f.cameras) {
                const CameraState& s = c.state;
                // s refers to c.state, so its fields may be tested only after the first get has
                // filled it. Eight is the room in the point light arrays. Particles are counted in
                // eights: first 10 with 5 blended and 3 additive needs 18 * 8 = 144 floats.
                if (!in.get(c.state) || !in.getCounted(c.draws) || !drawsFit(c.draws, f) ||
                    s.pointCount < 0 || s.pointCount > 8 || s.clear < ClearSky || s.clear > ClearNothing ||
                    (uint64_t{s.firstParticle} + s.alphaParticles + s.additiveParticles) * 8 >
                        f.particles.size())
                    return damaged("camera pass");
            }
            f.uploads = std::move(uploads);
            // A moved-from vector has no promised content; clear makes it empty for the next
            // frame's uploads.
            uploads.clear();
            out.frames.push_back(std::move(f));
        } else if (tag == TagEnd) {
            uint32_t frames = 0;
            // The count must agree with the frames read and nothing may follow, so a record with
            // trailing bytes is refused too.
            if (!in.get(frames) || frames != out.frames.size() || !in.atEnd()) return damaged("end");
            return true;
        } else {
            return error = path + ": unknown record (tag " + std::to_string(tag) + ") after " +
                           std::to_string(out.frames.size()) + " frames",
                   false;
        }
    }
    return error = path + " stops after " + std::to_string(out.frames.size()) +
                   " frames, before its end: the run that wrote it did not finish",
           false;
}

} // namespace sky::framerecord
