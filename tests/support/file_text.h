// SPDX-License-Identifier: MIT
#pragma once
// A whole file as a test reads it back: its bytes as they are, "" when it cannot be read.
#include <string>

namespace testsupport {

std::string fileText(const std::string& path);

} // namespace testsupport
