// SPDX-License-Identifier: MIT
#include "platform/draw/process_memory.h"

#include <fstream>
#include <sstream>

namespace sky {

// Reads the kernel's status text and picks out peak and resident memory in kilobytes. Both figures
// must be found, or the result is reset to zeros with known false.
ProcessMemory ProcessMemory::parseStatus(const std::string& status) {
    ProcessMemory m;
    bool peak = false, resident = false;
    std::istringstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        auto value = [&](const char* key, long& out) {
            const std::string k = key;
            if (line.compare(0, k.size(), k) != 0) return false;
            std::istringstream v(line.substr(k.size()));
            long kb = 0;
            if (!(v >> kb) || kb < 0) return false;
            out = kb;
            return true;
        };
        // The call stands left of || so that it still runs after a first match; a later valid line
        // would replace the figure.
        peak = value("VmHWM:", m.peakKb) || peak;
        resident = value("VmRSS:", m.residentKb) || resident;
    }
    m.known = peak && resident;
    if (!m.known) m = ProcessMemory{};
    return m;
}

ProcessMemory ProcessMemory::current() {
    std::ifstream f("/proc/self/status");
    if (!f) return {};
    std::stringstream text;
    text << f.rdbuf();
    return parseStatus(text.str());
}

} // namespace sky
