#include "platform/draw/frame_stats.h"

#include <algorithm>

namespace sky {

FrameTimeStats computeFrameStats(std::vector<double> ms) {
    FrameTimeStats s;
    if (ms.empty()) return s;
    const double budget = 1000.0 / 60.0;
    for (size_t i = 1; i < ms.size(); ++i)
        if (ms[i] > 2 * budget && ms[i] > 1.5 * ms[i - 1]) ++s.hitches;
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        size_t i = static_cast<size_t>(p * static_cast<double>(ms.size() - 1) + 0.5);
        return ms[std::min(i, ms.size() - 1)];
    };
    s.p50 = pct(0.5);
    s.p90 = pct(0.9);
    s.p99 = pct(0.99);
    s.max = ms.back();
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
