// SPDX-License-Identifier: MIT
#pragma once
// Shared by the driver's .cpp files only: a script line read into tokens and checked for
// its command's shape (driver_script.cpp); driver.cpp runs what passes.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky::driver_script {

using Json = nlohmann::json;

struct Line {
    int number = 0;
    std::string text;
    std::vector<std::string> tokens;
    std::vector<size_t> ends; // offset just past each token
};

// The most a single `frames` or `run` may ask for: over four hours of game time, far more
// than any script needs, and short of a run that never ends.
constexpr double kMaxFrames = 1'000'000;
constexpr double kMaxRunSeconds = 10'000;
constexpr double kMaxTimeScale = 100;

// The line without its comment (a '#' at the start or after a blank, outside quotes).
std::string stripComment(const std::string& s);
// Splits the line into tokens; false with the reason for text that is not UTF-8 or a
// quote left open.
bool tokenize(Line& l, std::string& why);
std::string trim(std::string s);
// The raw text after the first `n` tokens (values may hold blanks: [1, 2, 3]).
std::string restAfter(const Line& l, size_t n);
// A value as JSON; a bare word that is not JSON stands for itself as text.
Json parseValue(const std::string& text);
bool parseNumber(const std::string& s, double& out);
// Every number inside a value fits an int (whole numbers) or a float (the others).
bool numbersFit(const Json& j);
bool validOp(const std::string& op);
// Checks one command's shape; runtime facts (does the object exist) are checked later.
bool checkSyntax(const Line& l, std::string& why);

} // namespace sky::driver_script
