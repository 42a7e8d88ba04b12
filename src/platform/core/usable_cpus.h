// SPDX-License-Identifier: MIT
#pragma once
// How many CPUs this process may keep busy: the CPUs it may run on (its affinity mask),
// capped by a CPU quota of its control group (a container's or a service's share). The
// machine's core count says neither: a process on a 4-core share of a 16-core machine
// that starts 15 threads only slows itself down.
#include <string_view>

namespace sky {

// At least 1. Read once; later calls answer the same.
int usableCpus();

// The CPUs a quota allows, rounded up; 0 when it sets none. `cpuMax` is a cgroup v2
// "cpu.max" file ("max 100000", "150000 100000").
int cpusOfQuota(std::string_view cpuMax);
// The same for cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us (a quota of -1: none).
int cpusOfQuota(long long quotaUs, long long periodUs);
// The group of the cpu controller in a /proc/self/cgroup text: the v1 line naming "cpu"
// among its controllers, otherwise the v2 line ("0::/path"); empty when neither is there.
// `v1` tells which it was.
std::string_view cpuGroup(std::string_view procCgroup, bool& v1);

} // namespace sky
