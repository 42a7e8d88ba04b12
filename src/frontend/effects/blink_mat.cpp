// SPDX-License-Identifier: MIT
#include "frontend/effects/blink_mat.h"

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"

namespace skylift {

void BlinkMat::start() {
    if (auto* r = getBehaviour<sky::MeshRenderer>()) mat = &r->material();
    Red();
}

void BlinkMat::Red() {
    if (mat) mat->enableKeyword("_EMISSION");
    invoke("Revert", 0.8f);
}

void BlinkMat::Revert() {
    // Players who asked for less flashing see a steady glow.
    if (engine().settings().flag("accessibility", "reducedFlashing")) {
        invoke("Revert", 0.8f);
        return;
    }
    if (mat) mat->disableKeyword("_EMISSION");
    invoke("Red", 0.8f);
}

SKY_CLASS(BlinkMat, r) {
    r.op("Red", &BlinkMat::Red);
    r.op("Revert", &BlinkMat::Revert);
}

} // namespace skylift
