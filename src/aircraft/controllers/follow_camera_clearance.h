// SPDX-License-Identifier: MIT
#pragma once
// Keeps the follow camera (a child of the camera rig) out of walls, hills and roofs. Each
// frame a sphere a little wider than the camera's near plane is swept from what the rig
// follows to where the camera would sit; when it meets a static or kinematic collider the
// camera moves in along that line to where the sphere stopped, at once, so no frame shows
// the inside of a mesh, and once the way is clear it eases back out to its place.
// Only the view moves: the rig, the craft and everything the simulation reads stay.
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

class FollowTargetCamera;

class FollowCameraClearance : public sky::Behaviour {
  public:
    sky::Ref<FollowTargetCamera> Rig;
    float Radius = 0.6f;      // wider than the near plane's corners
    float EaseOutRate = 2.5f; // per second, back towards the full distance
    int LayerMask = -1;       // the layers the camera keeps out of
    float clearance = 1;      // share of the full distance the camera sits at now (0..1)

    void start() override;
    void lateUpdate() override;

    // The share of the way from `pivot` to `wanted` the camera may go this frame, given
    // where it was (`now`): in at once to what the sweep allows, out again at the ease rate.
    // The camera's place in the rig as the scene set it, where a clear view puts it.
    sky::Vec3 offset() const { return offset_; }

    static float ease(float now, float allowed, float rate, float dt);

  private:
    sky::Vec3 offset_{0}; // the camera's place in the rig, as the scene sets it
    bool started_ = false;
};
