/*
 * Sorts the frame times once, then reads percentiles, maximum and hitches off the sorted list; an
 * empty list gives zeros.
 */
#include "platform/render/frame_stats.h"

#include <algorithm>

namespace sky {

FrameTimeStats computeFrameStats(std::vector<double> ms) {
    FrameTimeStats s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        // With 5 times, p90 is 0.9 * 4 + 0.5 = 4.1, so index 4.
        size_t i = static_cast<size_t>(p * static_cast<double>(ms.size() - 1) + 0.5);
        return ms[std::min(i, ms.size() - 1)];
    };
    s.p50 = pct(0.5);
    s.p90 = pct(0.9);
    s.p99 = pct(0.99);
    s.max = ms.back();
    const double limit = 2 * s.p50;
    s.hitches = static_cast<int>(ms.end() - std::upper_bound(ms.begin(), ms.end(), limit));
    return s;
}

} // namespace sky
