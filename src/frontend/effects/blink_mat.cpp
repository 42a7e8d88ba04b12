// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_mat.h"

#include "platform/render/mesh_renderer.h"

namespace skylift {

// Shows a step by switching the material's emission keyword on or off. The material is fetched
// before Blinker::start(), which shows step A at once.
void BlinkMat::start() {
    if (auto* r = getBehaviour<sky::MeshRenderer>()) mat = &r->material();
    Blinker::start();
}

void BlinkMat::show(Step s) {
    if (!mat) return;
    if (s == Step::A)
        mat->enableKeyword("_EMISSION");
    else
        mat->disableKeyword("_EMISSION");
}

SKY_CLASS(BlinkMat, r) {
    r.op("Red", &BlinkMat::Red);
    r.op("Revert", &BlinkMat::Revert);
}

} // namespace skylift
