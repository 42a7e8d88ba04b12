// SPDX-License-Identifier: MIT
#pragma once
// The six planes of a view-projection (OpenGL clip space) and what lies inside them.
#include "platform/core/math.h"

namespace sky {

class ViewFrustum {
  public:
    explicit ViewFrustum(const Mat4& viewProj);
    // False only when the box lies wholly outside one plane: a box across a corner may
    // pass, which costs a draw but never a hole.
    bool boxVisible(Vec3 boundsMin, Vec3 boundsMax) const;
    // False only when the sphere lies wholly outside one plane.
    bool sphereVisible(Vec3 centre, float radius) const;
    const Vec4* planes() const { return planes_; }

  private:
    Vec4 planes_[6];
    Vec4 unit_[6]; // the same planes normalised, so that a sphere's test is six dot products
};

} // namespace sky
