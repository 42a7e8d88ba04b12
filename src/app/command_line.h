// SPDX-License-Identifier: MIT
#pragma once
// The command line, read once into typed options: the engine's services get their part
// through EngineOptions, the app keeps what decides how it runs.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace skylift {

struct CommandLine {
    sky::EngineOptions engine;
    std::string scene;         // --scene NAME
    std::string script;        // --script FILE ('-' for standard input)
    std::string screenshotDir; // --screenshot DIR
    std::string replay;        // --replay FILE
    bool verify = false;       // --verify
    bool help = false, version = false;
    std::string helpText; // filled when help was asked for
};

// False with a reason (for "skylift: REASON") when the command line is not one we take.
// `args` are the arguments after the program name.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// Every declared setting as a Markdown table, for the README (--print-settings-markdown).
std::string settingsMarkdown();

} // namespace skylift
