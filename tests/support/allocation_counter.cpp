// SPDX-License-Identifier: MIT
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace testsupport {
// Replaces the program's global new and delete, so that each allocation through new adds one here,
// before malloc is tried and so even when it fails. Direct malloc calls are not counted.
std::atomic<long> gAllocations{0};
}

// The replacements below pair malloc with free themselves; GCC cannot see that through
// inlined new-expressions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++testsupport::gAllocations;
    // malloc(0) may return null, which would be thrown here as bad_alloc, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    // Counted once, by the call it forwards to.
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++testsupport::gAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
