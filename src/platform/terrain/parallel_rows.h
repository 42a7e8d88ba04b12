// SPDX-License-Identifier: MIT
#pragma once
// Building a world's terrain is a pass over independent rows; a few threads share it so
// the first level of a world loads sooner. Joined before returning: nothing outlives it.
#include <functional>

namespace sky {

// Runs job(first, stride) on up to `maxThreads` threads (the calling one included), job k
// taking rows k, k + stride, ... of `rows`. Without threads to be had, the caller runs them all.
void parallelRows(int rows, int maxThreads, const std::function<void(int first, int stride)>& job);

} // namespace sky
