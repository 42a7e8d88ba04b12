// SPDX-License-Identifier: MIT
#include "aircraft/controllers/rotor_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/log/log.h"

namespace Aerokit::Controllers {

// Turns a clamped speed into an angle about one local axis. start() checks the axis, records the
// object's rotation and applies the initial speed. Each update() then advances the angle and
// rebuilds the rotation from the recorded one, so the other two axes keep their starting angles.
void RotorController::RotarSpeed(float value) {
    _rotarSpeed = sky::math::clamp(value, 0.f, kMaxSpeed);
}

void RotorController::start() {
    int axis = static_cast<int>(RotateAxis);
    if (axis < 0 || axis > 2) {
        engine().log().error("RotorController on \"" + sceneObject().path() + "\": RotateAxis " +
                             std::to_string(axis) + " is not X, Y or Z; spinning about Y");
        RotateAxis = Axis::Y;
    }
    OriginalRotate = transform().localEulerAngles();
    RotarSpeed(StartRotarSpeed);
}

void RotorController::update() {
    // The remainder keeps the angle below a full turn: 350 degrees at 600 per second for 0.05 s
    // makes 380, stored as 20.
    rotateDegree = std::fmod(rotateDegree + _rotarSpeed * engine().time().deltaTime, 360.f);
    sky::Vec3 e = OriginalRotate;
    e[std::clamp(static_cast<int>(RotateAxis), 0, 2)] = rotateDegree;
    transform().setLocalEulerAngles(e);
}

SKY_CLASS_NAMED(RotorController, "RotorController", r) {
    sky::declareEnum<Axis>({"X", "Y", "Z"});
    r.field("RotateAxis", &RotorController::RotateAxis);
    r.field("StartRotarSpeed", &RotorController::StartRotarSpeed);
    r.field("_rotarSpeed", &RotorController::_rotarSpeed);
    r.field("rotateDegree", &RotorController::rotateDegree);
    r.field("OriginalRotate", &RotorController::OriginalRotate);
}

} // namespace Aerokit::Controllers
