// SPDX-License-Identifier: MIT
#include "support/file_text.h"

#include <fstream>
#include <iterator>

namespace testsupport {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that did not open makes the first iterator equal the end, giving "".
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace testsupport
