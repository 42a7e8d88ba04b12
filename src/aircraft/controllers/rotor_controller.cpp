#include "aircraft/controllers/rotor_controller.h"

#include <cmath>

#include "platform/engine.h"

namespace Aerokit::Controllers {

void RotorController::RotarSpeed(float value) { _rotarSpeed = sky::math::clamp(value, 0.f, kMaxSpeed); }

void RotorController::start() {
    OriginalRotate = transform().localEulerAngles();
    RotarSpeed(StartRotarSpeed);
}

void RotorController::update() {
    rotateDegree = std::fmod(rotateDegree + _rotarSpeed * engine().time().deltaTime, 360.f);
    sky::Vec3 e = OriginalRotate;
    e[static_cast<int>(RotateAxis)] = rotateDegree;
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

}  // namespace Aerokit::Controllers
