// SPDX-License-Identifier: MIT
#include "aircraft/controllers/exhaust_controller.h"

namespace Aerokit::Controllers {

void ExhaustController::VisualizeExhaustAir(float engineValue) {
    if (Exhaust.empty()) return;
    if (engineValue == 0) {
        for (auto& e : Exhaust)
            if (e) e->sceneObject().setActive(false);
        return;
    }
    // Only the first plume is checked, so a running engine costs one test per step.
    if (Exhaust[0] && Exhaust[0]->sceneObject().activeSelf()) return;
    for (auto& e : Exhaust)
        if (e) e->sceneObject().setActive(true);
}

SKY_CLASS_NAMED(ExhaustController, "ExhaustController", r) {
    r.field("Exhaust", &ExhaustController::Exhaust);
}

} // namespace Aerokit::Controllers
