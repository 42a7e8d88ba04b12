// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

namespace skylift {
// Parses the command line, builds the engine and runs the game, the driver or a tool.
int runApp(const std::vector<std::string>& args);
} // namespace skylift
