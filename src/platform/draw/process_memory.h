// SPDX-License-Identifier: MIT
#pragma once
// How much memory this process holds, as the kernel counts it: the figure the frame
// benchmark reports beside its frame times. With a software renderer the GPU's buffers,
// textures and binned triangles are in here too.
#include <string>

namespace sky {

struct ProcessMemory {
    long peakKb = 0;     // the most resident at any moment of the run so far
    long residentKb = 0; // resident now
    bool known = false;  // false where the kernel does not tell (no /proc)

    static ProcessMemory current();
    // The two figures out of the text of /proc/self/status.
    static ProcessMemory parseStatus(const std::string& status);
};

} // namespace sky
