// SPDX-License-Identifier: MIT
#pragma once
// Runs an engine for about `seconds` of whole frames of `frame` seconds each (rounded to
// the nearest count), as the tests let time pass.

namespace sky {
class Engine;
}

namespace testsupport {

void runFrames(sky::Engine& engine, float seconds, float frame = 1.f / 60);

} // namespace testsupport
