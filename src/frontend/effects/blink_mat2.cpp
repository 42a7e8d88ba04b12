// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_mat2.h"

#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"

namespace skylift {

void BlinkMat2::start() {
    Red();
}

void BlinkMat2::Red() {
    if (auto* r = getBehaviour<sky::MeshRenderer>()) r->setMaterial(mat);
    invoke("Revert", 0.8f);
}

void BlinkMat2::Revert() {
    if (auto* r = getBehaviour<sky::MeshRenderer>()) r->setMaterial(mat2);
    invoke("Red", 0.8f);
}

SKY_CLASS(BlinkMat2, r) {
    r.field("mat", &BlinkMat2::mat);
    r.field("mat2", &BlinkMat2::mat2);
    r.op("Red", &BlinkMat2::Red);
    r.op("Revert", &BlinkMat2::Revert);
}

} // namespace skylift
