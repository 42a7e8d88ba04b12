// SPDX-License-Identifier: MIT
#pragma once
// Numbers from the engine's generator, mapped to ranges by our own arithmetic. The
// standard library's distributions are not specified bit for bit and differ between
// library versions; std::mt19937_64 itself is, so a seed gives the same game everywhere.
#include <cstdint>
#include <random>

namespace sky {

// Uniform in [0, 1) with the 24 bits a float holds.
inline float random01(std::mt19937_64& g) {
    return static_cast<float>(g() >> 40) * (1.f / 16777216.f);
}

// Uniform in [lo, hi); lo when the range is empty.
inline float randomFloat(std::mt19937_64& g, float lo, float hi) {
    if (!(hi > lo)) return lo;
    float r = lo + (hi - lo) * random01(g);
    return r < hi ? r : lo; // rounding may reach hi itself
}

// Uniform in [lo, hiExclusive), without bias (multiply and reject); lo when empty.
inline int randomInt(std::mt19937_64& g, int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    unsigned __int128 m = static_cast<unsigned __int128>(g()) * range;
    uint64_t low = static_cast<uint64_t>(m);
    if (low < range) {
        uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(g()) * range;
            low = static_cast<uint64_t>(m);
        }
    }
    return static_cast<int>(lo + static_cast<int64_t>(m >> 64));
}

} // namespace sky
