#pragma once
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
};

} // namespace sky
