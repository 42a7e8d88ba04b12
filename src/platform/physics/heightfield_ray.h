// SPDX-License-Identifier: MIT
#pragma once
// A ray against a terrain's heightfield that visits only the cells under the ray, skips
// blocks of cells the ray passes above or below and stops at the first hit. It sees the
// grid exactly as Bullet's heightfield shape does (centred on its origin, two triangles
// per cell split the same way, the same triangle test), so its hits are Bullet's hits;
// Bullet's own walk visits every cell the whole ray crosses, inside the grid or not, and
// a turret's aiming ray crosses the whole world.
#include <vector>

#include "platform/core/math.h"

namespace sky {

class HeightfieldRay {
  public:
    // `heights` holds width * length samples, one row of `width` along x after another
    // along z, in local units before `scaling`; they are read in place and must outlive
    // the ray. minHeight and maxHeight are the bounds the shape was given.
    void build(const float* heights, int width, int length, float minHeight, float maxHeight, Vec3 scaling);
    bool empty() const { return heights_ == nullptr; }

    // The segment from `from` to `to` in the shape's own frame. On a hit nearer than
    // `maxFraction` (of the segment) gives its fraction and the face's unit normal, turned
    // towards the segment's start as Bullet turns it, and returns true.
    bool cast(Vec3 from, Vec3 to, float maxFraction, float& fraction, Vec3& normal) const;

    static constexpr int kBlock = 16; // cells per side of a skipped block

  private:
    struct Range {
        float lo, hi;
    };
    Vec3 vertex(int x, int z) const;
    float localHeight(int x, int z) const;

    const float* heights_ = nullptr;
    int width_ = 0, length_ = 0;  // samples
    int cellsX_ = 0, cellsZ_ = 0; // cells
    float originY_ = 0;           // the shape's centre height
    Vec3 scaling_{1};
    Range bounds_{0, 0}; // local heights of the whole grid
    int blocksX_ = 0, blocksZ_ = 0;
    std::vector<Range> blocks_; // local heights of each block of cells
};

} // namespace sky
