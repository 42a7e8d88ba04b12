// SPDX-License-Identifier: MIT
#include "frontend/effects/blinker.h"

#include "platform/core/settings.h"
#include "platform/engine.h"

namespace skylift {

void Blinker::start() {
    step(Step::A);
}

void Blinker::step(Step s) {
    const bool hold = s != calm_ && engine().settings().flag("accessibility", "reducedFlashing");
    const Step look = hold ? calm_ : s;
    // A held look is shown once: showing it again would blink a look that changes each
    // time it is shown (the red and green glow).
    if (!hold || !shown_ || last_ != look) show(look);
    shown_ = true;
    last_ = look;
    const bool nextIsA = hold ? s == Step::A : s == Step::B;
    invoke(nextIsA ? opA_ : opB_, wait());
}

} // namespace skylift
