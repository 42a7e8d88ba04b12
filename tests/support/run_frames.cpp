// SPDX-License-Identifier: MIT
#include "support/run_frames.h"

#include "platform/engine.h"

namespace testsupport {

void runFrames(sky::Engine& engine, float seconds, float frame) {
    // Adding 0.5 before the truncating cast rounds: a quotient of 59.9 runs 60 frames.
    for (int n = static_cast<int>(seconds / frame + 0.5f); n > 0; --n)
        engine.frame(frame);
}

} // namespace testsupport
