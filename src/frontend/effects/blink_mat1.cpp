// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_mat1.h"

#include "platform/render/mesh_renderer.h"

namespace skylift {

void BlinkMat1::start() {
    if (auto* r = getBehaviour<sky::MeshRenderer>()) mat = &r->material();
    Blinker::start();
}

// Step B changes nothing, so the colour lasts two steps.
void BlinkMat1::show(Step s) {
    if (s != Step::A) return;
    const sky::Color red(1, 0, 0, 1), green(0, 1, 0, 1);
    c = c == red ? green : red;
    if (mat) mat->setColor("_EmissionColor", c);
}

SKY_CLASS(BlinkMat1, r) {
    r.op("Red", &BlinkMat1::Red);
    r.op("Revert", &BlinkMat1::Revert);
}

} // namespace skylift
