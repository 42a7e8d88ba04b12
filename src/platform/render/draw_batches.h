// SPDX-License-Identifier: MIT
#pragma once
// Hands a frame to the GL driver in batches of triangles. A software rasteriser bins the
// whole of what it is given before it draws any of it, keeping every binned triangle with
// all its varyings (some 0.3 KB each): a frame of 150,000 triangles held some 40 MB at
// once, and batches of 40,000 still some 13 MB more than batches of 15,000 (a level's
// peak of 208 MB against 195). After each batch the driver is told to start drawing, and before the next one
// goes out the batch before last must be done, so at most two batches are held while the
// driver draws one and takes the next. On a graphics card the batch before last is long
// drawn by then and the wait costs nothing. Header only: the bare frame benchmark draws
// with the same rule.
#include <epoxy/gl.h>

#include <cstdint>

namespace sky {

class DrawBatches {
  public:
    static constexpr uint32_t kDefaultTriangles = 15000;

    // `triangles` 0: the whole frame at once.
    void begin(uint32_t triangles) {
        limit_ = triangles;
        count_ = 0;
    }
    void drawn(uint64_t triangles) {
        if (limit_ == 0) return;
        count_ += triangles;
        if (count_ < limit_) return;
        count_ = 0;
        if (previous_) {
            // A second is far longer than any batch takes; a driver that never signals
            // must not hang the game.
            glClientWaitSync(previous_, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
            glDeleteSync(previous_);
        }
        previous_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }
    // The frame's end: its last batch goes out with the swap.
    void end() {
        if (previous_) glDeleteSync(previous_);
        previous_ = nullptr;
    }

  private:
    uint32_t limit_ = 0;
    uint64_t count_ = 0;
    GLsync previous_ = nullptr;
};

} // namespace sky
