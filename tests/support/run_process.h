// SPDX-License-Identifier: MIT
#pragma once
// Runs a program with an argument vector (never through a shell), feeding it `input` on
// standard input and collecting its standard output. Tests use it to drive the game binary.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1; // -1 when it did not exit normally
    std::string out;
};

// Splits a command line of plain words (no quoting) into arguments.
std::vector<std::string> splitWords(const std::string& s);

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = {},
                         bool keepStderr = false,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         bool stderrToOut = false);

} // namespace testsupport
