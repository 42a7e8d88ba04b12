// SPDX-License-Identifier: MIT
#include "frontend/effects/scale_it.h"

#include "platform/engine.h"

namespace skylift {

// Scales linearly to 1 in 0.3 s; the 3 s are counted from the enable.
ScaleIt::ScaleIt() : PopIn(sky::Vec3(1.f), 0.3f, 0.f, "linear", 3.f, true) {}

SKY_CLASS(ScaleIt, r) {
    r.base<PopIn>();
}

} // namespace skylift
