// SPDX-License-Identifier: MIT
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"

// Passes the arguments after the program name to runApp and returns its result as the exit status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return skylift::runApp(args);
}
