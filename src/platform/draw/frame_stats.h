// SPDX-License-Identifier: MIT
#pragma once
// What the last drawn frame cost, and the frame times of the frame benchmark
// (--bench-frames N). The renderer's back end adds its counts here; the engine, the driver,
// the tests and the benchmarks read them, so nothing that wants a figure needs the renderer.
#include <cstdint>
#include <vector>

namespace sky {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    long triangles = 0;
    int culled = 0;
    int cameras = 0;
    int uiQuads = 0;
};

struct FrameTimeStats {
    double p50 = 0, p90 = 0, p99 = 0, max = 0; // milliseconds
    int hitches = 0;                           // frames over twice the run's median
};
// Percentiles and hitches of a list of frame times in milliseconds.
FrameTimeStats computeFrameStats(std::vector<double> frameMs);

class FrameStats {
  public:
    // The counts start again with every drawn frame.
    void beginFrame() { counts_ = RenderStats{}; }
    RenderStats& counts() { return counts_; }
    const RenderStats& counts() const { return counts_; }
    void addDraw(int instances, long trianglesEach) {
        ++counts_.drawCalls;
        counts_.instances += instances;
        counts_.triangles += trianglesEach * instances;
    }

    // Measures `frames` frame times after the first `warmup` shown frames (those load
    // shaders, meshes and textures and are not part of the measure).
    void startBenchmark(int frames, int warmup);
    bool benchmarking() const { return benchFrames_ > 0; }
    int benchmarkFrames() const { return benchFrames_; }
    // A frame was shown at `nowNs` (a steady clock). True once, when the benchmark's last
    // frame is in; the benchmark then stops.
    bool frameShown(uint64_t nowNs);
    FrameTimeStats benchmarkTimes() const { return computeFrameStats(times_); }

  private:
    RenderStats counts_;
    int benchFrames_ = 0, warmup_ = 0, seen_ = 0;
    uint64_t last_ = 0;
    std::vector<double> times_;
};

} // namespace sky
