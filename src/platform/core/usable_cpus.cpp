// SPDX-License-Identifier: MIT
#include "platform/core/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace sky {

namespace {

// Works out how many CPUs the process may use: the smaller of its affinity mask and its control
// group's CPU quota. usableCpus does this once, counting the mask and then asking quotaCpus, which
// finds the group through cpuGroup, reads the quota files under /sys/fs/cgroup and converts them
// with cpusOfQuota. Throughout the quota code 0 means no limit was found, so an unreadable file or
// malformed text lifts the cap instead of failing. trimmed and cpuGroup return views into the
// caller's text, which must outlive them.
bool parseLong(std::string_view s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream f(path);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

int affinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the call fails, the machine's thread count stands in; that may be 0 when unknown, which
    // usableCpus raises to 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

// The quota of the process's own group, or of the root of the hierarchy as a container
// sees it; 0 when neither sets one.
int quotaCpus() {
    std::string cgroup;
    if (!readFile("/proc/self/cgroup", cgroup)) return 0;
    bool v1 = false;
    const std::string group(cpuGroup(cgroup, v1));
    if (group.empty()) return 0;
    std::string text;
    if (!v1) {
        // The process's own group comes first; a missing file, "max" or a malformed number there
        // moves the search on to the mount's root.
        for (const std::string& dir : {"/sys/fs/cgroup" + group, std::string("/sys/fs/cgroup")})
            if (readFile(dir + "/cpu.max", text))
                if (int n = cpusOfQuota(text); n > 0) return n;
        return 0;
    }
    for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"})
        for (const std::string& dir : {mount + group, std::string(mount)}) {
            std::string quota, period;
            long long q = 0, p = 0;
            // Both files must be read and parsed. A quota of -1 parses but converts to 0, so the
            // search goes on.
            if (readFile(dir + "/cpu.cfs_quota_us", quota) && readFile(dir + "/cpu.cfs_period_us", period) &&
                parseLong(trimmed(quota), q) && parseLong(trimmed(period), p))
                if (int n = cpusOfQuota(q, p); n > 0) return n;
        }
    return 0;
}

} // namespace

int cpusOfQuota(long long quotaUs, long long periodUs) {
    if (quotaUs <= 0 || periodUs <= 0) return 0;
    // Rounds up: 150000 over 100000 gives (150000 + 99999) / 100000 = 2, and a quota below one
    // period still gives 1. The cap of 65536 keeps the result within an int.
    return static_cast<int>(std::min<long long>((quotaUs + periodUs - 1) / periodUs, 1 << 16));
}

int cpusOfQuota(std::string_view cpuMax) {
    cpuMax = trimmed(cpuMax);
    const size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return 0;
    const std::string_view quota = cpuMax.substr(0, space), period = trimmed(cpuMax.substr(space + 1));
    long long q = 0, p = 0;
    if (quota == "max" || !parseLong(quota, q) || !parseLong(period, p)) return 0;
    return cpusOfQuota(q, p);
}

std::string_view cpuGroup(std::string_view text, bool& v1) {
    std::string_view unified;
    v1 = false;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // hierarchy-ID:controller-list:path
        const size_t a = line.find(':');
        const size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
        if (b == std::string_view::npos) continue;
        std::string_view controllers = line.substr(a + 1, b - a - 1);
        const std::string_view path = line.substr(b + 1);
        if (controllers.empty()) {
            // Only remembered, because a v1 line naming "cpu" may still follow and takes
            // precedence.
            if (line.substr(0, a) == "0") unified = path;
            continue;
        }
        while (!controllers.empty()) {
            const size_t comma = controllers.find(',');
            // Whole names are compared, so "cpuset" does not count as "cpu", while
            // "4:cpu,cpuacct:/a" yields "/a".
            if (controllers.substr(0, comma) == "cpu") {
                v1 = true;
                return path;
            }
            controllers =
                comma == std::string_view::npos ? std::string_view() : controllers.substr(comma + 1);
        }
    }
    return unified;
}

int usableCpus() {
    static const int n = [] {
        int cpus = std::max(1, affinityCpus());
        if (int quota = quotaCpus(); quota > 0) cpus = std::min(cpus, quota);
        return cpus;
    }();
    return n;
}

} // namespace sky
