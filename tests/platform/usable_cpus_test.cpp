// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/usable_cpus.h"

using namespace sky;

TEST(UsableCpus, QuotaFilesGiveTheCpusTheyAllowRoundedUp) {
    struct Case {
        const char* text;
        int cpus;
    };
    // The text holds quota and period, and the result is their quotient rounded up: 150000 /
    // 100000 is 1.5, so 2. A 0 means no limit could be read, whether from "max", a missing or zero
    // period, a negative quota or text that is no number.
    const Case cases[] = {
        {"max 100000\n", 0},      {"400000 100000\n", 4}, {"150000 100000", 2},
        {"50000 100000\n", 1},    {"100000\n", 0},        {"", 0},
        {"abc 100000", 0},        {"100000 0", 0},        {"-1 100000", 0},
        {"  200000 100000  ", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cpusOfQuota(c.text), c.cpus) << '"' << c.text << '"';
    EXPECT_EQ(cpusOfQuota(-1, 100000), 0) << "v1: no quota";
    EXPECT_EQ(cpusOfQuota(250000, 100000), 3);
}

TEST(UsableCpus, TheCpuControllersGroupIsFoundInEitherHierarchy) {
    struct Case {
        const char* what;
        const char* text;
        const char* group;
        bool v1;
    };
    const Case cases[] = {
        {"v2 only", "0::/user.slice/game.scope\n", "/user.slice/game.scope", false},
        {"v1 cpu among others", "4:memory:/m\n2:cpu,cpuacct:/docker/abc\n0::/\n", "/docker/abc", true},
        {"v1 without cpu falls back to v2", "4:memory:/m\n3:cpuset:/s\n0::/box\n", "/box", false},
        {"a named hierarchy is not the cpu one", "9:name=systemd:/x\n1:cpu:/\n", "/", true},
        {"nothing", "", "", false},
        {"malformed lines", "garbage\n7\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected value, so the check passes only if cpuGroup sets
        // the flag itself, even when it finds no group.
        bool v1 = !c.v1;
        EXPECT_EQ(cpuGroup(c.text, v1), c.group);
        EXPECT_EQ(v1, c.v1);
    }
}

TEST(UsableCpus, NeverMoreThanTheMachineHasNorLessThanOne) {
    const int n = usableCpus();
    EXPECT_GE(n, 1);
    // hardware_concurrency may return 0 when the count is unknown; there is then no upper bound to
    // compare with.
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(n, static_cast<int>(std::thread::hardware_concurrency()));
    }
}
