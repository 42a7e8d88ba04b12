// SPDX-License-Identifier: MIT
#include "platform/terrain/parallel_rows.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/usable_cpus.h"

namespace sky {

void parallelRows(int rows, int maxThreads, const std::function<void(int first, int stride)>& job) {
    if (rows <= 0) return;
    const int hw = usableCpus();
    const int n = std::clamp(std::min(hw, maxThreads), 1, rows);
    std::vector<std::thread> pool;
    int started = 1;
    try {
        for (; started < n; ++started)
            pool.emplace_back(job, started, n);
    } catch (const std::system_error&) {
        // No more threads: the rows they would have built are built here.
    }
    job(0, n);
    for (int k = started; k < n; ++k)
        job(k, n);
    for (std::thread& t : pool)
        t.join();
}

} // namespace sky
