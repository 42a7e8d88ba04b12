// SPDX-License-Identifier: MIT
#pragma once
// Draws its object (and everything under it) between the poses of the last two physics
// steps, so what the physics moves looks smooth at any frame rate. Only the picture is
// blended: the simulation, the driver and the game read the true pose.
#include "platform/scene/behaviour.h"

namespace sky {

class MotionInterpolator : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    // A step longer than this (world units) is a placement, not a motion: drawn at once.
    float snapDistance = 12;

    // Kept by the renderer after each physics step.
    void recordStep();
    // World pose to draw at `alpha` between the last two steps, as a correction that maps the
    // current pose onto it (identity before the first step).
    Mat4 correction(float alpha) const;

  private:
    Vec3 prevPos_{0}, curPos_{0};
    Quat prevRot_{1, 0, 0, 0}, curRot_{1, 0, 0, 0};
    bool primed_ = false;
};

} // namespace sky
