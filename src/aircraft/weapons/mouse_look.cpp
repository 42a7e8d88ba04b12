// SPDX-License-Identifier: MIT
#include "aircraft/weapons/mouse_look.h"

#include "aircraft/weapons/mouse_lock.h"
#include "platform/engine.h"
#include "platform/input/input.h"

namespace Aerokit::Weapons {

// Adds pointer movement to two stored angles, clamps them to their limits and writes them to the
// local rotation each frame. The stored angles are the source of truth, so the first update
// replaces the object's initial turn on each axis it drives. It also sets the shared MouseLocked
// flag every frame.
void MouseLook::update() {
    MouseLock::MouseLocked = true;
    sky::Input& in = engine().input();
    sky::Vec3 e = transform().localEulerAngles();
    // With sensitivity 15, an axis value of 0.5 adds 7.5 degrees; a pitch of 55 would reach 62.5
    // and is held at 60.
    if (Axes == RotationAxes::MouseXAndY || Axes == RotationAxes::MouseX)
        rotationX = sky::math::clamp(rotationX + in.getAxis("Mouse X") * sensitivityX, minimumX, maximumX);
    if (Axes == RotationAxes::MouseXAndY || Axes == RotationAxes::MouseY)
        rotationY = sky::math::clamp(rotationY + in.getAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
    if (Axes == RotationAxes::MouseXAndY)
        transform().setLocalEulerAngles({-rotationY, rotationX, 0});
    else if (Axes == RotationAxes::MouseX)
        transform().setLocalEulerAngles({e.x, rotationX, 0});
    else
        transform().setLocalEulerAngles({-rotationY, e.y, 0});
}

SKY_CLASS_NAMED(MouseLook, "MouseLook", r) {
    // The names must stay in the order of the enumerators' values.
    sky::declareEnum<RotationAxes>({"MouseXAndY", "MouseX", "MouseY"});
    using M = MouseLook;
    r.field("Axes", &M::Axes);
    r.field("sensitivityX", &M::sensitivityX);
    r.field("sensitivityY", &M::sensitivityY);
    r.field("minimumX", &M::minimumX);
    r.field("maximumX", &M::maximumX);
    r.field("minimumY", &M::minimumY);
    r.field("maximumY", &M::maximumY);
    r.field("rotationX", &M::rotationX);
    r.field("rotationY", &M::rotationY);
}

} // namespace Aerokit::Weapons
