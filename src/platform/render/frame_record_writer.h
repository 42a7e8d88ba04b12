// SPDX-License-Identifier: MIT
#pragma once
// Writes the frame record (see frame_record.h) of a run: the back end calls it as it
// uploads meshes and textures and once it has drawn each frame (`--bench-dump FILE`).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/frame_record.h"

namespace sky {

struct FrameCommands;
struct MeshData;
struct RenderSettings;

class FrameRecordWriter {
  public:
    FrameRecordWriter() = default;
    ~FrameRecordWriter();
    FrameRecordWriter(const FrameRecordWriter&) = delete;
    FrameRecordWriter& operator=(const FrameRecordWriter&) = delete;

    // False with `error` set when the file cannot be made. Slot 0 of the textures is the
    // back end's plain white.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }

    void mesh(int slot, const MeshData& m);
    void texture(int slot, int width, int height, const uint8_t* rgba, bool mipmapped);
    // The frame just drawn into a target of w x h pixels; `shadowDrawn` when the back end
    // drew the shadow pass (a driver without a shadow map skips it), of `shadowMapSize` texels
    // square with a depth of `shadowDepthBits`.
    void frame(const FrameCommands& f, const RenderSettings& rs, int w, int h, bool shadowDrawn,
               int shadowMapSize, int shadowDepthBits, uint32_t batchTriangles = 0);
    // Ends the record: a reader takes only a record that was finished. False when a write
    // failed (a full disk); the record is then incomplete.
    bool finish();
    bool good() const { return good_; }

  private:
    void put(const void* p, size_t n);
    template <class T> void put(const T& v) { put(&v, sizeof v); }
    std::FILE* file_ = nullptr;
    bool good_ = true;
    uint32_t frames_ = 0;
    std::vector<framerecord::Draw> draws_; // reused from frame to frame
};

} // namespace sky
