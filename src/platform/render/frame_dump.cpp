/*
 * Writes renderer output to a binary file as a stream of tagged records and loads such a file back
 * into a Dump. Writer copies slots, names and raw structs straight to disk through put, which
 * remembers a failed write in good_. The expected order is open, then mesh and texture uploads
 * before the passes that use them, with passes between beginFrame and endFrame. The reader replays
 * the stream in order, turning slots and names into indices into the dump's vectors and checking
 * sizes and ranges as it goes.
 */
#include "platform/render/frame_dump.h"

#include <cstring>
#include <map>
#include <memory>

namespace sky::framedump {

namespace {

// Eight raw bytes with no terminator, so they are written by sizeof and compared with memcmp, not
// as a string.
constexpr char kMagic[8] = {'S', 'K', 'Y', 'F', 'R', 'M', '0', '1'};
// The values are part of the file format: one such byte precedes each record and is all that tells
// the reader how to parse what follows.
enum Tag : uint8_t {
    TagMesh = 'M',
    TagTexture = 'T',
    TagFrame = 'F',
    TagShadow = 'S',
    TagCamera = 'C',
    TagEnd = 'E'
};

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

Writer::~Writer() {
    if (file_) std::fclose(file_);
}

bool Writer::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    put(kMagic, sizeof kMagic);
    return good_;
}

// A zero size is skipped, so the null data() of an empty vector is never handed to fwrite. One
// short write clears good_ for good, while later calls still try to write.
void Writer::put(const void* p, size_t n) {
    if (file_ && n && std::fwrite(p, 1, n, file_) != n) good_ = false;
}

// Both counts come before the data so the reader can size its buffers. A triangle of 3 vertices
// and 3 indices takes 13 bytes of header, 144 of vertices and 12 of indices.
void Writer::mesh(int slot, const float* vertices, size_t vertexCount, const uint32_t* indices,
                  size_t indexCount) {
    const uint8_t tag = TagMesh;
    const auto s = static_cast<int32_t>(slot);
    const auto nv = static_cast<uint32_t>(vertexCount), ni = static_cast<uint32_t>(indexCount);
    put(&tag, 1);
    put(&s, 4);
    put(&nv, 4);
    put(&ni, 4);
    put(vertices, vertexCount * 12 * sizeof(float));
    put(indices, indexCount * sizeof(uint32_t));
}

void Writer::texture(uint32_t name, int width, int height, const uint8_t* rgba, bool mipmapped) {
    const uint8_t tag = TagTexture;
    const int32_t head[4] = {static_cast<int32_t>(name), width, height, mipmapped ? 1 : 0};
    put(&tag, 1);
    put(head, sizeof head);
    put(rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

void Writer::beginFrame(int width, int height, glm::vec4 clearColor) {
    const uint8_t tag = TagFrame;
    const int32_t size[2] = {width, height};
    put(&tag, 1);
    put(size, sizeof size);
    put(&clearColor, sizeof clearColor);
}

// Spans go out with mesh slots and texture names unresolved. The struct bytes are the format, so
// changing Instance or Span changes what older files mean.
void Writer::shadowPass(const glm::mat4& viewProj, const Instance* instances, size_t count,
                        const std::vector<Span>& spans) {
    const uint8_t tag = TagShadow;
    const auto ni = static_cast<uint32_t>(count), ns = static_cast<uint32_t>(spans.size());
    put(&tag, 1);
    put(&viewProj, sizeof viewProj);
    put(&ni, 4);
    put(instances, count * sizeof(Instance));
    put(&ns, 4);
    put(spans.data(), spans.size() * sizeof(Span));
}

// The particle count is in floats, not particles: three particles are written as 24.
void Writer::cameraPass(const CameraState& state, const Instance* instances, size_t count,
                        const std::vector<Span>& spans, const std::vector<float>& particles) {
    const uint8_t tag = TagCamera;
    const auto ni = static_cast<uint32_t>(count), ns = static_cast<uint32_t>(spans.size()),
               np = static_cast<uint32_t>(particles.size());
    put(&tag, 1);
    put(&state, sizeof state);
    put(&ni, 4);
    put(instances, count * sizeof(Instance));
    put(&ns, 4);
    put(spans.data(), spans.size() * sizeof(Span));
    put(&np, 4);
    put(particles.data(), particles.size() * sizeof(float));
}

void Writer::endFrame() {
    const uint8_t tag = TagEnd;
    put(&tag, 1);
}

// Appends to `out` without clearing it, and on failure leaves there whatever was read before the
// damage.
bool read(const std::string& path, Dump& out, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return error = "cannot open " + path, false;
    auto get = [&](void* p, size_t n) { return n == 0 || std::fread(p, 1, n, f.get()) == n; };
    char magic[8];
    if (!get(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return error = path + " is not a frame record", false;
    // Counts are checked against what is left of the file before anything is allocated.
    std::fseek(f.get(), 0, SEEK_END);
    const long size = std::ftell(f.get());
    std::fseek(f.get(), sizeof magic, SEEK_SET);
    // Multiplies in 64 bits, so a corrupt 32-bit count cannot wrap round to a small size and pass.
    auto fits = [&](uint64_t n, uint64_t each) {
        const long at = std::ftell(f.get());
        return at >= 0 && n * each <= static_cast<uint64_t>(size - at);
    };
    std::map<int32_t, int32_t> slots;      // mesh slot -> latest mesh
    std::map<uint32_t, uint32_t> textures; // GL name -> texture
    auto damaged = [&](const char* what) { return error = path + ": damaged " + what + " record", false; };
    // Loads instances and spans, then resolves each span through the maps as they stand at this
    // point. If slot 5 was filled by mesh 0 and later by mesh 3, passes before the second upload
    // keep 0 and those after it get 3.
    auto readPass = [&](Pass& p) {
        uint32_t n = 0;
        if (!get(&n, 4) || !fits(n, sizeof(Instance))) return false;
        p.instances.resize(n);
        if (!get(p.instances.data(), n * sizeof(Instance)) || !get(&n, 4) || !fits(n, sizeof(Span)))
            return false;
        p.spans.resize(n);
        if (!get(p.spans.data(), n * sizeof(Span))) return false;
        for (Span& s : p.spans) {
            auto m = slots.find(s.mesh);
            auto t = textures.find(s.texture);
            // A water span may name an unknown texture and then gets index 0; for other spans this
            // counts as damage.
            if (m == slots.end() || (t == textures.end() && !s.water)) return false;
            // The sum is widened first: first = 4294967295 with count = 2 would wrap to 1 in 32
            // bits and pass.
            if (static_cast<uint64_t>(s.first) + s.count > p.instances.size()) return false;
            const Mesh& mesh = out.meshes[static_cast<size_t>(m->second)];
            if (static_cast<uint64_t>(s.indexFirst) + s.indexCount > mesh.indices.size()) return false;
            s.mesh = m->second;
            s.texture = t == textures.end() ? 0 : t->second;
        }
        return true;
    };
    // Points to the open frame and is null outside one, which is how stray passes are caught. It
    // stays valid because out.frames only grows when a new frame record resets it.
    Frame* frame = nullptr;
    uint8_t tag = 0;
    while (get(&tag, 1)) {
        if (tag == TagMesh) {
            int32_t slot = 0;
            uint32_t nv = 0, ni = 0;
            // A vertex is 12 floats, hence 48 bytes.
            if (!get(&slot, 4) || !get(&nv, 4) || !get(&ni, 4) || !fits(nv, 48) || !fits(ni, 4))
                return damaged("mesh");
            Mesh m;
            m.vertices.resize(static_cast<size_t>(nv) * 12);
            m.indices.resize(ni);
            if (!get(m.vertices.data(), m.vertices.size() * 4) ||
                !get(m.indices.data(), m.indices.size() * 4))
                return damaged("mesh");
            // Every index must name an existing vertex, so users of the dump can index the
            // vertices without checking again.
            for (uint32_t i : m.indices)
                if (i >= nv) return damaged("mesh");
            slots[slot] = static_cast<int32_t>(out.meshes.size());
            out.meshes.push_back(std::move(m));
        } else if (tag == TagTexture) {
            int32_t head[4];
            // The sign tests come before the casts to unsigned, where a negative size would turn
            // huge.
            if (!get(head, sizeof head) || head[1] <= 0 || head[2] <= 0 || head[1] > 16384 ||
                head[2] > 16384 || !fits(static_cast<uint64_t>(head[1]) * static_cast<uint64_t>(head[2]), 4))
                return damaged("texture");
            Texture t;
            t.width = head[1];
            t.height = head[2];
            t.mipmapped = head[3];
            t.rgba.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
            if (!get(t.rgba.data(), t.rgba.size())) return damaged("texture");
            textures[static_cast<uint32_t>(head[0])] = static_cast<uint32_t>(out.textures.size());
            out.textures.push_back(std::move(t));
        } else if (tag == TagFrame) {
            out.frames.emplace_back();
            frame = &out.frames.back();
            if (!get(&frame->width, 4) || !get(&frame->height, 4) ||
                !get(&frame->clearColor, sizeof frame->clearColor))
                return damaged("frame");
        } else if (tag == TagShadow) {
            if (!frame || !get(&frame->shadowViewProj, sizeof frame->shadowViewProj) ||
                !readPass(frame->shadow))
                return damaged("shadow pass");
            frame->hasShadow = true;
        } else if (tag == TagCamera) {
            if (!frame) return damaged("camera pass");
            CameraPass& c = frame->cameras.emplace_back();
            uint32_t np = 0;
            if (!get(&c.state, sizeof c.state) || !readPass(c) || !get(&np, 4) || !fits(np, 4))
                return damaged("camera pass");
            c.particles.resize(np);
            // pointCount must fit the 8-element light arrays. np / 8 converts floats to particles,
            // so with np = 24 at most 3 can be blended.
            if (!get(c.particles.data(), np * 4) || c.state.pointCount < 0 || c.state.pointCount > 8 ||
                c.state.alphaParticles > np / 8)
                return damaged("camera pass");
        } else if (tag == TagEnd) {
            frame = nullptr;
        } else {
            return error = path + ": unknown record", false;
        }
    }
    // Reached when the file stops between records without an end tag: the complete frames are kept
    // and the read succeeds. A file that stops inside a record has already returned as damaged.
    if (frame) out.frames.pop_back(); // cut off mid-frame
    return true;
}

} // namespace sky::framedump
