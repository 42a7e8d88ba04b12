// SPDX-License-Identifier: MIT
// The settings' per-frame reads, which look their declaration up each time, and the
// reading of a whole settings file against the declarations at start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/settings.h"
#include "platform/log/log.h"

namespace {

// The game's settings come last in the list: the longest look-up a frame makes.
void BM_SettingsFlagRead(benchmark::State& state) {
    sky::Log log;
    log.setStderr(false);
    sky::Settings s("", log);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.flag("accessibility", "highContrast"));
}
BENCHMARK(BM_SettingsFlagRead);

void BM_SettingsNumberRead(benchmark::State& state) {
    sky::Log log;
    log.setStderr(false);
    sky::Settings s("", log);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.number("ui", "scale"));
}
BENCHMARK(BM_SettingsNumberRead);

void BM_SettingsFileRead(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir =
        (fs::temp_directory_path() / ("skylift-bench-settings-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    sky::Log log;
    log.setStderr(false);
    { sky::Settings first(dir, log); } // writes the defaults
    for (auto _ : state) {
        sky::Settings s(dir, log);
        benchmark::DoNotOptimize(s.data().size());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SettingsFileRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
