// SPDX-License-Identifier: MIT
#pragma once
// The renderer's OpenGL 3.3 back end: executes the front end's command list. It owns every
// GL object (programs, buffers, textures, the shadow map) and uploads the meshes of the
// mesh library as their versions change. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/render_settings.h"

namespace sky {

class Log;
class MeshLibrary;
class FrameStats;
class FrameRecordWriter;
class Ui;
struct FrameCommands;

class GlBackend {
  public:
    GlBackend(MeshLibrary& meshes, Log& log, std::string assetsDir);
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Compiles the programs and makes the buffers on first use; false (once, with a log line)
    // when the context is not OpenGL 3.3 core.
    bool ready();
    bool hasShadowMap() const;
    // Draws the frame into the window's framebuffer of w x h pixels, counting into `stats`.
    void execute(const FrameCommands& frame, const RenderSettings& rs, int w, int h, Ui& ui,
                 FrameStats& stats);

    // --bench-dump: from now on every upload and every frame drawn goes to `writer` too (null
    // stops it), for the bare frame benchmark to do the same work.
    void recordTo(FrameRecordWriter* writer);
    // Triangles handed to the driver at a time (see draw_batches.h); 0: a whole frame.
    void setBatchTriangles(uint32_t triangles);

    struct State;

  private:
    std::unique_ptr<State> g_;
};

} // namespace sky
