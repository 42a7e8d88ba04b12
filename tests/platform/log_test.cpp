// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/test_dirs.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/log.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder named after the process id, so test processes running at once do
// not share log files.
struct LogFiles : testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(testsupport::programDir()) / ("skylift-log-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The Log is destroyed on return, so each call stands for one whole run of the program, and
    // the next call finds the file it left.
    void oneRun(int n) {
        Log log;
        log.setStderr(false);
        log.openFile((dir / "skylift.log").string());
        log.info("run " + std::to_string(n));
    }
};

} // namespace

TEST_F(LogFiles, EachRunStartsAFreshFileAndOnlyTheLastFewAreKept) {
    // Three runs beyond the limit force the oldest files out.
    const int runs = Log::kKeptRuns + 3;
    for (int n = 1; n <= runs; ++n)
        oneRun(n);
    EXPECT_EQ(testsupport::fileText((dir / "skylift.log").string()),
              "[info] run " + std::to_string(runs) + "\n");
    // A higher suffix is an older run: if kKeptRuns were 5, runs would be 8, with skylift.log.1
    // holding run 7 and skylift.log.4 run 4.
    for (int k = 1; k < Log::kKeptRuns; ++k)
        EXPECT_EQ(testsupport::fileText((dir / ("skylift.log." + std::to_string(k))).string()),
                  "[info] run " + std::to_string(runs - k) + "\n")
            << k;
    // Counting every file also catches one left under a suffix the loop above does not read.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir))
        files += e.is_regular_file();
    EXPECT_EQ(files, Log::kKeptRuns);
}

TEST_F(LogFiles, AFolderThatTakesNoFileIsSaidAndTheRunGoesOn) {
    Log log;
    log.setStderr(false);
    // SetUp does not create "gone", so the file cannot be opened there.
    log.openFile((dir / "gone" / "skylift.log").string());
    EXPECT_TRUE(log.contains("cannot write"));
    log.info("still logging");
    EXPECT_TRUE(log.contains("still logging"));
}

TEST(LogLines, ALongRunKeepsItsLatestLinesInMemory) {
    Log log;
    log.setStderr(false);
    // More than twice kKeptLines, so the upper bound below holds only if lines were dropped.
    const size_t total = Log::kKeptLines * 5 + 17;
    for (size_t i = 0; i < total; ++i)
        log.info("line " + std::to_string(i));
    EXPECT_GE(log.lines().size(), Log::kKeptLines);
    EXPECT_LE(log.lines().size(), 2 * Log::kKeptLines);
    EXPECT_EQ(log.lines().size() + log.dropped(), total);
    EXPECT_EQ(log.lines().back().text, "line " + std::to_string(total - 1));
    EXPECT_EQ(log.lines().front().text, "line " + std::to_string(log.dropped()));
    EXPECT_TRUE(log.contains("line " + std::to_string(total - Log::kKeptLines)));
}
