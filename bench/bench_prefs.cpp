// SPDX-License-Identifier: MIT
// What one saved value costs the thread that saves it (the main thread in the game):
// each call of setInt is timed on its own, and the median and 99th percentile of the
// calls are reported beside the mean. The store lives in a temporary folder on the same
// disk as the user's data folder would be unless SKYLIFT_BENCH_DIR names another.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace {

std::string benchDir() {
    namespace fs = std::filesystem;
    const char* base = std::getenv("SKYLIFT_BENCH_DIR");
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    return (root / ("skylift-bench-prefs-" + std::to_string(::getpid()))).string();
}

double percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

// range(0): how many distinct keys the writes cycle through (1: one value written over and
// over, as the coin balance is; more: a store with many rows).
void BM_PrefsSetInt(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = benchDir();
    fs::remove_all(dir);
    fs::create_directories(dir);
    sky::Log log;
    log.setStderr(false);
    std::vector<double> micros;
    {
        sky::Prefs prefs(dir, log);
        const int keys = static_cast<int>(state.range(0));
        std::vector<std::string> names;
        for (int k = 0; k < keys; ++k)
            names.push_back("key" + std::to_string(k));
        int i = 0;
        bool ok = true;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            ok = prefs.setInt(names[static_cast<size_t>(i % keys)], i) && ok;
            auto t1 = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            ++i;
        }
        if (!ok) state.SkipWithError("a write was not saved");
    }
    fs::remove_all(dir);
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = percentile(micros, 1.0);
}
BENCHMARK(BM_PrefsSetInt)->Arg(1)->Arg(200)->Iterations(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
