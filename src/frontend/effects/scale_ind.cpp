// SPDX-License-Identifier: MIT
#include "frontend/effects/scale_ind.h"

#include "platform/engine.h"

namespace skylift {

// Scales linearly to 1 in 0.3 s; the 8 s are counted from the enable.
ScaleInd::ScaleInd() : PopIn(sky::Vec3(1.f), 0.3f, 0.f, "linear", 8.f, true) {}

SKY_CLASS(ScaleInd, r) {
    r.base<PopIn>();
}

} // namespace skylift
