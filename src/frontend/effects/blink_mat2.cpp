// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_mat2.h"

#include "platform/render/mesh_renderer.h"

namespace skylift {

// Looks up the renderer at each step and gives it mat for step A or mat2 for step B.
void BlinkMat2::show(Step s) {
    if (auto* r = getBehaviour<sky::MeshRenderer>()) r->setMaterial(s == Step::A ? mat : mat2);
}

SKY_CLASS(BlinkMat2, r) {
    r.field("mat", &BlinkMat2::mat);
    r.field("mat2", &BlinkMat2::mat2);
    r.op("Red", &BlinkMat2::Red);
    r.op("Revert", &BlinkMat2::Revert);
}

} // namespace skylift
