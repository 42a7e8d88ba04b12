// SPDX-License-Identifier: MIT
#pragma once
// Every test program counts its heap allocations, so that a test can show a steady
// frame allocating nothing: compare gAllocations before and after.
#include <atomic>

namespace testsupport {
extern std::atomic<long> gAllocations;
}
