// SPDX-License-Identifier: MIT
#include "platform/render/frame_record_writer.h"

#include <cerrno>
#include <cstring>

#include "platform/render/mesh_data.h"
#include "platform/render/render_commands.h"
#include "platform/render/render_settings.h"

namespace sky {

namespace fr = framerecord;

namespace {

// Writes a run to disk as the tagged records that readRecord takes back. open puts the header and
// a first texture, mesh and texture add uploads as they come, frame translates the front end's
// commands into the record's plain structs, and finish closes the run. Everything goes through
// put, which remembers a failure in good_ instead of stopping the caller. Vertices and instances
// are copied as raw bytes, which is why their sizes are asserted here. An upload has to be written
// before the frame that draws it, since the reader ties uploads to the next frame.
static_assert(sizeof(MeshVertex) == 12 * sizeof(float));
static_assert(sizeof(InstanceData) == sizeof(fr::Instance));

glm::vec4 rgb(Color c) {
    return {c.r, c.g, c.b, 1};
}

fr::Draw drawOf(const DrawCommand& c, bool shadow) {
    const DrawState& s = *c.state;
    fr::Draw d;
    d.mesh = s.mesh;
    d.texture = s.texture;
    d.firstInstance = c.firstInstance;
    d.instanceCount = c.instanceCount;
    // A draw takes the shadow map only if its state asks for it and the frame has shadows: flat
    // terrain that does both gets 1 + 8 + 16 = 25, and 9 in a frame without.
    d.flags = (s.flat ? fr::DrawFlat : 0u) | (s.transparent ? fr::DrawTransparent : 0u) |
              (s.water ? fr::DrawWater : 0u) | (s.terrain ? fr::DrawTerrain : 0u) |
              (s.shadowed && shadow ? fr::DrawShadowed : 0u) | (s.cullBack ? fr::DrawCullBack : 0u);
    d.ground = s.ground;
    d.wave = glm::vec4(s.wave, 0);
    d.deep = s.deep;
    return d;
}

fr::Clear clearOf(ClearKind k) {
    switch (k) {
    case ClearKind::Skybox:
        return fr::ClearSky;
    case ClearKind::SolidColor:
        return fr::ClearColor;
    case ClearKind::Depth:
        return fr::ClearDepth;
    case ClearKind::Nothing:
        break;
    }
    return fr::ClearNothing;
}

} // namespace

// Closing here writes no end record, so a run that never reached finish leaves a file the reader
// refuses.
FrameRecordWriter::~FrameRecordWriter() {
    if (file_) std::fclose(file_);
}

bool FrameRecordWriter::open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    put(fr::kMagic, sizeof fr::kMagic);
    put(fr::kVersion);
    const uint8_t white[4] = {255, 255, 255, 255};
    // Slot 0 is recorded like any upload because the reader refuses a draw whose texture slot was
    // never filled.
    texture(0, 1, 1, white, false);
    if (!good_) error = "cannot write " + path;
    return good_;
}

void FrameRecordWriter::put(const void* p, size_t n) {
    // Without an open file this does nothing. A failure sticks: later writes that succeed do not
    // set good_ back to true.
    if (file_ && n && std::fwrite(p, 1, n, file_) != n) good_ = false;
}

void FrameRecordWriter::mesh(int slot, const MeshData& m) {
    put(fr::TagMesh);
    put(static_cast<int32_t>(slot));
    // Both counts go before both arrays, and the first is in vertices, not floats; the reader
    // multiplies it by 12.
    put(static_cast<uint32_t>(m.vertices.size()));
    put(static_cast<uint32_t>(m.indices.size()));
    put(m.vertices.data(), m.vertices.size() * sizeof(MeshVertex));
    put(m.indices.data(), m.indices.size() * sizeof(uint32_t));
}

void FrameRecordWriter::texture(int slot, int width, int height, const uint8_t* rgba, bool mipmapped) {
    put(fr::TagTexture);
    const int32_t head[4] = {slot, width, height, mipmapped ? 1 : 0};
    put(head);
    // rgba must hold width * height * 4 bytes. The casts come before the product so that it is not
    // worked out in int.
    put(rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

void FrameRecordWriter::frame(const FrameCommands& f, const RenderSettings& rs, int w, int h,
                              bool shadowDrawn, int shadowMapSize, int shadowDepthBits,
                              uint32_t batchTriangles) {
    // Translates a range of the frame's shared draw list into draws_, whose storage is kept
    // between calls, and writes it behind its count. Each command's state pointer must still be
    // valid here.
    auto putDraws = [&](uint32_t first, uint32_t count) {
        draws_.clear();
        for (uint32_t i = 0; i < count; ++i)
            draws_.push_back(drawOf(f.draws[first + i], f.shadow));
        put(static_cast<uint32_t>(draws_.size()));
        put(draws_.data(), draws_.size() * sizeof(fr::Draw));
    };
    put(fr::TagFrame);
    const int32_t size[2] = {w, h};
    put(size);
    put(rgb(rs.horizon));
    put(static_cast<uint32_t>(f.instances.size()));
    put(f.instances.data(), f.instances.size() * sizeof(InstanceData));
    put(static_cast<uint32_t>(f.particles.size()));
    put(f.particles.data(), f.particles.size() * sizeof(float));
    put(static_cast<int32_t>(shadowDrawn ? 1 : 0));
    put(static_cast<int32_t>(shadowMapSize));
    put(static_cast<int32_t>(shadowDepthBits));
    put(batchTriangles);
    put(f.shadowViewProj);
    if (shadowDrawn)
        putDraws(f.firstShadowDraw, f.shadowDrawCount);
    else
        putDraws(0, 0);
    put(static_cast<uint32_t>(f.cameras.size()));
    for (const CameraPass& cp : f.cameras) {
        // A fresh state for each camera: light entries past its point count stay zero rather than
        // keeping the previous camera's.
        fr::CameraState s;
        for (int i = 0; i < 4; ++i)
            s.viewport[i] = cp.viewport[i];
        s.clear = clearOf(cp.clear);
        s.background = cp.background.vec();
        s.viewProj = cp.viewProj;
        s.invViewProj = cp.invViewProj;
        s.camPos = glm::vec4(cp.position, 1);
        s.camRight = glm::vec4(cp.right, 0);
        s.camUp = glm::vec4(cp.up, 0);
        s.sunDir = glm::vec4(f.sunDir, 0);
        s.sunColor = glm::vec4(f.sunColor, 1);
        s.sky = rgb(rs.sky);
        s.horizon = rgb(rs.horizon);
        s.fogColor = rgb(rs.fogColor);
        s.ambient = rgb(rs.ambient);
        s.groundAmbient = rgb(rs.groundAmbient);
        const SeaView sea = seaInView(f, cp);
        s.sea = sea.color;
        s.fog = glm::vec4(rs.fogStart, rs.fogEnd, sea.level, 0);
        s.time = f.time;
        s.pointCount = cp.pointCount;
        for (int i = 0; i < cp.pointCount && i < 8; ++i) {
            s.pointPos[i] = cp.pointPos[i];
            s.pointColor[i] = cp.pointColor[i];
        }
        s.shadows = f.shadow ? 1 : 0;
        s.shadowLookup = f.shadowLookup;
        // One texel as a fraction of the map's width, 1 / 2048 for a map of 2048; without a map it
        // is 0, which avoids the division.
        s.shadowTexel = shadowMapSize > 0 ? 1.f / static_cast<float>(shadowMapSize) : 0.f;
        s.firstParticle = cp.firstParticle;
        s.alphaParticles = cp.alphaParticles;
        s.additiveParticles = cp.additiveParticles;
        put(s);
        putDraws(cp.firstDraw, cp.drawCount);
    }
    ++frames_;
}

bool FrameRecordWriter::finish() {
    if (!file_) return false;
    put(fr::TagEnd);
    put(frames_);
    // fclose flushes what stdio still buffers, so a full disk may show only now and its result
    // counts. Clearing file_ keeps the destructor from closing it again and makes a second finish
    // return false.
    if (std::fclose(file_) != 0) good_ = false;
    file_ = nullptr;
    return good_;
}

} // namespace sky
