// SPDX-License-Identifier: MIT
#pragma once
// Tilts the follow camera (a child of the camera rig) to the pitch its viewpoint asks
// for. While the rig follows the craft itself the camera keeps `BasePitch`; when the rig
// follows one of the craft's viewpoints (the lift mode's "CamTarget"), that viewpoint's
// own local pitch is the camera's, so the scene decides how steeply the rescue below the
// craft is framed.
#include "platform/scene/behaviour.h"

class FollowTargetCamera;

class FollowCameraPitch : public sky::Behaviour {
  public:
    sky::Ref<FollowTargetCamera> Rig;
    float BasePitch = 30;
    float PitchFollowRate = 3; // per second

    void start() override;
    void lateUpdate() override;

    // The pitch the camera eases towards now.
    float goalPitch() const;

  private:
    float pitch_ = 0;
};
