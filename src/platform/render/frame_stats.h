#pragma once
// Figures of a run of frame times, shared by the game's frame benchmark and the bare
// program it is measured against, so that both count alike.
#include <vector>

namespace sky {

struct FrameTimeStats {
    double p50 = 0, p90 = 0, p99 = 0, max = 0; // milliseconds
    // Frames longer than twice the run's median: what a player sees as a stutter whatever
    // the machine's own pace.
    int hitches = 0;
};
// Percentiles (nearest rank) and hitches of a list of frame times in milliseconds.
FrameTimeStats computeFrameStats(std::vector<double> frameMs);

} // namespace sky
