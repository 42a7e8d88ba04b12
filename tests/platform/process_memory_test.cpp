// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/process_memory.h"

using namespace sky;

// Checks how ProcessMemory reads peak and resident size from status text, first with fixed texts
// and then for the running process, where only relations between the figures can be tested.
TEST(ProcessMemory, ReadsPeakAndResidentFromTheStatusText) {
    // VmPeak is a decoy: the peak must come from VmHWM, giving 201234 and not 900000.
    const std::string status = "Name:\tskylift\nVmPeak:\t  900000 kB\nVmHWM:\t  201234 kB\n"
                               "VmRSS:\t  187654 kB\nThreads:\t9\n";
    const ProcessMemory m = ProcessMemory::parseStatus(status);
    EXPECT_TRUE(m.known);
    EXPECT_EQ(m.peakKb, 201234);
    EXPECT_EQ(m.residentKb, 187654);
}

TEST(ProcessMemory, AStatusWithoutBothFiguresIsUnknown) {
    const std::vector<std::string> cases = {
        "",
        "VmHWM:\t 1000 kB\n",                   // no resident figure
        "VmRSS:\t 1000 kB\n",                   // no peak
        "VmHWM:\t lots kB\nVmRSS:\t 1000 kB\n", // not a number
        "VmHWM:\t -5 kB\nVmRSS:\t 1000 kB\n",   // negative
        "XVmHWM:\t 5 kB\nVmRSS:\t 1000 kB\n",   // a longer key is another key
    };
    // One good figure is not enough: a resident size of 1000 is dropped to 0 when the peak is
    // unusable.
    for (const std::string& s : cases) {
        const ProcessMemory m = ProcessMemory::parseStatus(s);
        EXPECT_FALSE(m.known) << s;
        EXPECT_EQ(m.peakKb, 0) << s;
        EXPECT_EQ(m.residentKb, 0) << s;
    }
}

TEST(ProcessMemory, ThisProcessHoldsSomethingAndItsPeakIsAtLeastItsResidentSize) {
    const ProcessMemory m = ProcessMemory::current();
    ASSERT_TRUE(m.known);
    EXPECT_GT(m.residentKb, 0);
    EXPECT_GE(m.peakKb, m.residentKb);
}
