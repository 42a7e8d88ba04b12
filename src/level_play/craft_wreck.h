// SPDX-License-Identifier: MIT
#pragma once
// What a crash leaves of the craft: the main rotor thrown off and tumbling down, the tail
// boom broken away, the hull dropped onto the ground below where it was hit, tilted on its
// side and smoking (in water it lists and sinks, and does not smoke); the camera then
// follows the hull, so the loss is seen where the craft ended. Only the craft's looks
// move: its body and colliders stay where the crash left them.
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace skylift {

class CraftWreck : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> cameraRig; // retargeted to the hull
    float gravity = 9.81f;
    bool broken = false;

    // Breaks the craft apart where it is; `water`: it came down in water.
    void breakUp(bool water);
    void BreakUp() { breakUp(false); } // on land, for scripts
    void update() override;

    // Where the hull comes to rest: the ground or water below `from`, or `from` lowered by
    // 20 m when neither is there.
    sky::Vec3 restBelow(sky::Vec3 from) const;

  private:
    struct Part {
        sky::Transform* t = nullptr;
        sky::Vec3 offset{0}; // from the group's pivot, in the group's frame at the break
        sky::Quat rot{1, 0, 0, 0};
    };
    struct Group {
        std::vector<Part> parts;
        sky::Vec3 pos{0}, vel{0};
        sky::Quat rot{1, 0, 0, 0};
        sky::Vec3 spinAxis{0, 1, 0};
        float spin = 0;                 // radians per second, slowing as it rests
        float restY = 0;                // the height its pivot stops at
        sky::Quat restTilt{1, 0, 0, 0}; // turned to this by the time it rests
        sky::Quat startRot{1, 0, 0, 0};
        float fallen = 0; // 0 at the break, 1 at rest
        float drop = 1;   // metres from the break to rest, for `fallen`
        bool resting = false;
    };
    void place(Group& g);
    void step(Group& g, float dt);
    Group hull_, rotor_, tail_;
    bool water_ = false;
    float sinkBy_ = 0;
};

} // namespace skylift
