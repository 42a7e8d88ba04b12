// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
#include <cstdint>

namespace sky {

// The clock. Inside a physics step deltaTime reads as the fixed step, as game code expects.
struct Time {
    float deltaTime = 0;         // scaled
    float unscaledDeltaTime = 0; // real
    float time = 0;              // scaled seconds since start
    float unscaledTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0;
    float maximumDeltaTime = 1.f / 3.f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    // Scaled time gathered towards the next physics step.
    float fixedAccumulator = 0;

    // How far the clock stands between the last physics step and the next, 0..1: what the
    // renderer blends the poses of physics-driven objects by.
    float physicsAlpha() const {
        return fixedDeltaTime > 0 ? std::clamp(fixedAccumulator / fixedDeltaTime, 0.f, 1.f) : 1.f;
    }
};

} // namespace sky
