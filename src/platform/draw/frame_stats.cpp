// SPDX-License-Identifier: MIT
#include "platform/draw/frame_stats.h"

#include <algorithm>

namespace sky {

FrameTimeStats computeFrameStats(std::vector<double> ms) {
    FrameTimeStats s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        size_t i = static_cast<size_t>(p * static_cast<double>(ms.size() - 1) + 0.5);
        return ms[std::min(i, ms.size() - 1)];
    };
    s.p50 = pct(0.5);
    s.p90 = pct(0.9);
    s.p99 = pct(0.99);
    s.max = ms.back();
    // A hitch is a frame longer than twice the run's median: what a player sees as a
    // stutter whatever the machine's own pace.
    const double limit = 2 * s.p50;
    s.hitches = static_cast<int>(ms.end() - std::upper_bound(ms.begin(), ms.end(), limit));
    return s;
}

void FrameStats::startBenchmark(int frames, int warmup) {
    benchFrames_ = std::max(0, frames);
    warmup_ = std::max(0, warmup);
    seen_ = 0;
    last_ = 0;
    times_.clear();
    times_.reserve(static_cast<size_t>(benchFrames_));
}

bool FrameStats::frameShown(uint64_t now) {
    if (benchFrames_ <= 0) return false;
    if (last_ != 0 && ++seen_ > warmup_) times_.push_back(static_cast<double>(now - last_) / 1e6);
    last_ = now;
    if (static_cast<int>(times_.size()) < benchFrames_) return false;
    benchFrames_ = 0;
    return true;
}

} // namespace sky
