// SPDX-License-Identifier: MIT
#pragma once
// Reading JSON from files and scripts without trusting it: a depth limit before parsing,
// and numbers converted only when they fit the type they are read into.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sky {

using Json = nlohmann::json;

// Arrays and objects nested deeper than this are refused before parsing: every reader
// that walks a document recursively stays far from the end of the stack.
constexpr int kMaxJsonDepth = 128;

// Where the double-quoted string opening at text[open] closes: the index of its closing
// quote (a backslash takes the next character with it), or npos when it runs to the end.
size_t quotedEnd(std::string_view text, size_t open);

// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count).
int jsonDepth(std::string_view text);
// Parses `text`; false with a reason when it is not JSON or is nested too deep.
bool parseJson(std::string_view text, Json& out, std::string& why, int maxDepth = kMaxJsonDepth);
// Reads and parses a whole file; false with a reason.
bool readJsonFile(const std::string& path, Json& out, std::string& why, int maxDepth = kMaxJsonDepth);
bool readTextFile(const std::string& path, std::string& out, std::string& why);

// A whole number within [lo, hi]: an integer, or a float with no fraction.
bool jsonInteger(const Json& j, int64_t& out, int64_t lo, int64_t hi);
bool jsonInt(const Json& j, int& out);
// A finite number that a float holds (tiny values round to zero).
bool jsonFloat(const Json& j, float& out);
// A finite double within [lo, hi].
bool jsonNumber(const Json& j, double& out, double lo, double hi);

// A number written in text (a script's argument): the whole text must be the number.
bool parseDouble(std::string_view text, double& out);

} // namespace sky
